#!/usr/bin/env bash
# Builds the batch writer's benchmark natively (-O2, no sanitizers) into build/bench-native/ and runs it:
# Make Batch command's cost a line beside copying the bytes. Nothing is asserted.
set -euo pipefail
cd "$(dirname "$0")/.."
out=build/bench-native
mkdir -p "$out"
g++ -std=c++20 -O2 -DNDEBUG -Isrc bench/batch_line_bench.cpp src/items/batch_file.cpp src/items/code_page.cpp \
  src/winlist/window_record.cpp src/platform/window_text.cpp \
  -o "$out/batch_line_bench"
"$out/batch_line_bench"
