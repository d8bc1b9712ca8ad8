#!/usr/bin/env bash
# Builds the libFuzzer targets with clang into build/fuzz/ and runs each for the given seconds (default 60).
# Each run starts from the corpus in fuzz/corpus/<target>/ and grows a copy under build/fuzz/corpus/;
# a failing input is left in build/fuzz/ as crash-*.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
out=build/fuzz
mkdir -p "$out"

flags=(-std=c++20 -g -O1 -fno-omit-frame-pointer -fsanitize=fuzzer,address,undefined
  -fno-sanitize-recover=undefined -Isrc -Itests/native)
logic=(src/items/item_file.cpp src/items/batch_file.cpp src/items/code_page.cpp src/winlist/window_record.cpp
  src/platform/window_text.cpp)

for target in item_reader_fuzz batch_line_fuzz; do
  clang++ "${flags[@]}" "fuzz/$target.cpp" "${logic[@]}" -o "$out/$target"
done

failed=()
for target in item_reader_fuzz batch_line_fuzz; do
  corpus=$out/corpus/$target
  mkdir -p "$corpus"
  for seed in fuzz/corpus/$target/*; do
    [ -e "$corpus/$(basename "$seed")" ] || cp "$seed" "$corpus/"
  done
  echo "== $target for ${seconds}s"
  if ! (cd "$out" && "./$target" -max_total_time="$seconds" -max_len=1024 -print_final_stats=1 \
    "corpus/$target" >"$target.log" 2>&1); then
    failed+=("$target")
  fi
  tail -n 8 "$out/$target.log"
done
if ((${#failed[@]})); then
  echo "failed: ${failed[*]} (see build/fuzz/*.log and build/fuzz/crash-*)"
  exit 1
fi
