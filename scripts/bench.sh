#!/usr/bin/env bash
# Builds and runs the benchmarks of zarvik.exe under Wine and prints the figures (nothing is asserted).
# Arguments, if any, choose the parts: numbers of fixture windows to measure at, and the words exe,
# startup and items (the item files' memory). With no word every part runs; with no number the window
# counts are 1000, 2000 and 10000 (when the windows part runs). `bench.sh startup` runs the start-up alone.
#
# Every process of the run is pinned to one CPU: the wineserver, every Wine process and the X server.
# Unpinned, reading another process's window costs about 16 us or 100-300 us depending only on whether
# the caller happens to run on the wineserver's CPU, and the figures mean nothing. The CPU is the one
# least busy over a second, or ZARVIK_BENCH_CPU. Each part runs in a wineserver started afresh: one kept
# alive across many fixture runs was seen to fail creating windows.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
. scripts/display.sh

sizes=() parts=()
for argument in "$@"; do
  case $argument in
    exe | startup | items) parts+=("$argument") ;;
    *[!0-9]* | '') echo "usage: bench.sh [exe] [startup] [items] [WINDOWS...]" >&2; exit 2 ;;
    *) sizes+=("$argument") ;;
  esac
done
if [ ${#parts[@]} -eq 0 ]; then
  parts=(exe startup items)
  [ ${#sizes[@]} -gt 0 ] || sizes=(1000 2000 10000)
fi
runs() { [[ " ${parts[*]} " == *" $1 "* ]]; }

build_for_wine zarvik_bench
export WINEPREFIX=$wine_prefix
# The prefix first: on a fresh clone there is none, and a wineserver cannot start without one.
scripts/wine-run.sh "$wine_prefix" cmd /c exit

least_busy_cpu() {
  local before after
  before=$(grep '^cpu[0-9]' /proc/stat)
  sleep 1
  after=$(grep '^cpu[0-9]' /proc/stat)
  # The idle and iowait ticks of each CPU over the second; the CPU with most of them.
  paste <(echo "$before") <(echo "$after") |
    awk '{ n = NF / 2; idle = ($(n + 5) + $(n + 6)) - ($5 + $6); sub("cpu", "", $1); print idle, $1 }' |
    sort -rn | head -1 | cut -d' ' -f2
}
cpu=${ZARVIK_BENCH_CPU:-$(least_busy_cpu)}

# The processes of this run's Wine prefix, found by the WINEPREFIX in their environment.
prefix_processes() {
  local pid
  for pid in $(pgrep -u "$(id -u)" . || true); do
    if { tr '\0' '\n' <"/proc/$pid/environ"; } 2>/dev/null | grep -qxF "WINEPREFIX=$wine_prefix"; then echo "$pid"; fi
  done
}

# A process started before the pinning (or one that set its own affinity) is pinned again, every thread.
repin() {
  local pid
  for pid in $(prefix_processes) ${xvfb_pid:-}; do
    if [ "$(taskset -c -p "$pid" 2>/dev/null | sed 's/.*: //')" != "$cpu" ]; then
      taskset -a -c -p "$cpu" "$pid" >/dev/null 2>&1 && echo "$pid $(cat "/proc/$pid/comm" 2>/dev/null)" >>"$repinned_log" || true
    fi
  done
}

repinned_log=$(mktemp)
run_part() {
  wineserver -k 2>/dev/null || true
  wineserver -w 2>/dev/null || true
  taskset -c "$cpu" wineserver -p60
  repin
  # Anything that escapes the pinning while the part runs is caught within half a second.
  ( while sleep 0.5; do repin; done ) &
  local watcher=$!
  local rc=0
  taskset -c "$cpu" scripts/wine-run.sh "$wine_prefix" build/win64/bin/zarvik_bench.exe "$@" || rc=$?
  kill "$watcher" 2>/dev/null || true
  wait "$watcher" 2>/dev/null || true
  return $rc
}

echo "pinned to CPU $cpu of $(nproc); load average $(cut -d' ' -f1-3 /proc/loadavg)"
if runs exe; then run_part exe; fi
if runs startup; then run_part startup; fi
for size in "${sizes[@]}"; do run_part windows "$size"; done
# The memory of an item file's load, in both builds (it needs no pinning: nothing is timed against another).
if runs items; then
  for arch in win64 win32; do
    cmake --preset "$arch" >/dev/null
    cmake --build --preset "$arch" --target zarvik_item_bench
    scripts/wine-run.sh "$PWD/build/$arch/wineprefix" "build/$arch/bin/zarvik_item_bench.exe"
  done
fi
if [ -s "$repinned_log" ]; then
  echo "bench.sh: pinned again during the run:" $(sort -u "$repinned_log" | cut -d' ' -f2 | sort | uniq -c)
fi
rm -f "$repinned_log"
