#!/usr/bin/env bash
# Builds and runs the benchmarks of zarvik.exe under Wine and prints the figures (nothing is asserted).
# Arguments, if any, are the numbers of fixture windows to measure at (default 1000 and 10000).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
. scripts/display.sh

cmake --preset win64 >/dev/null
cmake --build --preset win64 --target zarvik_bench
wine_prefix=$PWD/build/win64/wineprefix
trap stop_display EXIT
start_display
scripts/wine-run.sh "$wine_prefix" build/win64/bin/zarvik_bench.exe "$@"
