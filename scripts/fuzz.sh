#!/usr/bin/env bash
# Builds the libFuzzer targets with clang into build/fuzz/ and runs each for the given seconds (default 60),
# then prints how many inputs each ran. Each run starts from the corpus in fuzz/corpus/<target>/ and grows
# a copy under build/fuzz/corpus/; a failing input is left in build/fuzz/ as crash-*.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
out=build/fuzz
mkdir -p "$out"

# Coverage guides the search through the program's own code: the targets' checks (the models of cmd.exe
# and of the C run-time) are built with the sanitizers but not instrumented for coverage, which makes each
# input several times cheaper to run.
flags=(-std=c++20 -g -O2 -fno-omit-frame-pointer -fsanitize=address,undefined -fno-sanitize-recover=undefined
  -Isrc -Itests/native)
logic=(src/items/item_file.cpp src/items/batch_file.cpp src/items/code_page.cpp src/winlist/window_record.cpp
  src/platform/window_text.cpp)

mkdir -p "$out/objects"
objects=()
for source in "${logic[@]}"; do
  object=$out/objects/$(basename "$source" .cpp).o
  clang++ "${flags[@]}" -fsanitize=fuzzer-no-link -c "$source" -o "$object"
  objects+=("$object")
done
for target in item_reader_fuzz batch_line_fuzz; do
  clang++ "${flags[@]}" -c "fuzz/$target.cpp" -o "$out/objects/$target.o"
  clang++ "${flags[@]}" -fsanitize=fuzzer "$out/objects/$target.o" "${objects[@]}" -o "$out/$target"
done

# Each target runs in several processes at once (ZARVIK_FUZZ_WORKERS, default 4), sharing one corpus;
# the inputs run are the sum of the processes' own counts.
workers=${ZARVIK_FUZZ_WORKERS:-4}
# Allocation stacks are not recorded (a report still shows where a fault happened): ASan's bookkeeping of
# them costs more than the checks themselves.
export ASAN_OPTIONS=malloc_context_size=0
failed=()
counts=()
for target in item_reader_fuzz batch_line_fuzz; do
  corpus=$out/corpus/$target
  mkdir -p "$corpus"
  for seed in fuzz/corpus/$target/*; do
    [ -e "$corpus/$(basename "$seed")" ] || cp "$seed" "$corpus/"
  done
  echo "== $target for ${seconds}s in $workers processes"
  rm -f "$out/$target".*.log
  if ! (cd "$out" && "./$target" -max_total_time="$seconds" -max_len=768 -print_final_stats=1 \
    -jobs="$workers" -workers="$workers" "corpus/$target" >"$target.log" 2>&1); then
    failed+=("$target")
  fi
  # libFuzzer writes each process's output to fuzz-N.log in the folder it runs in.
  for n in $(seq 0 $((workers - 1))); do
    [ -e "$out/fuzz-$n.log" ] && mv "$out/fuzz-$n.log" "$out/$target.$n.log"
  done
  runs=$(cat "$out/$target".*.log 2>/dev/null | awk '/^stat::number_of_executed_units:/ { n += $2 } END { print n + 0 }')
  grep -h -m1 -E "ERROR|SUMMARY|deadly signal" "$out/$target".*.log 2>/dev/null || true
  counts+=("$target: ${runs:-0} inputs in ${seconds}s")
done
echo "== inputs run"
printf '  %s\n' "${counts[@]}"
if ((${#failed[@]})); then
  echo "failed: ${failed[*]} (see build/fuzz/*.log and build/fuzz/crash-*)"
  exit 1
fi
