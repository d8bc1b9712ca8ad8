#!/usr/bin/env bash
# Runs the tests of one built tree within a time limit: test-tree.sh TREE [LIMIT_SECONDS]. A Windows tree
# (win64, win32) gets a virtual display and its Wine prefix to itself, so that two trees can run side by
# side; its tests that fail are run once more. At the end it prints the tree's time, each test that
# failed a first attempt with its first failure, and how often the test driver repeated an input or Wine
# a program's start. Ended by the limit, an INT or a TERM, it ends ctest, the tests it started, every
# process of the tree's Wine prefix and the display, and says what it stopped. Exits non-zero when a
# test failed (both times, for a Windows tree) or the limit was reached.
set -uo pipefail
tree=$1
limit=${2:-1800}
cd "$(dirname "$0")/.."
# TREE-wine10 is TREE's tests under Wine 10, run in the Debian 13 root of scripts/wine10-root.sh, where
# build/TREE is TREE-wine10's copy of it.
preset=${tree%-wine10}
if [ "$preset" != "$tree" ] && [ -z "${ZARVIK_IN_WINE10_ROOT:-}" ]; then exec scripts/wine10-root.sh run "$preset" scripts/test-tree.sh "$@"; fi
. scripts/display.sh

build=build/$preset
logs=$build/test-logs
rm -rf "$logs"
mkdir -p "$logs"
started=$SECONDS
wine_prefix=
ctest_group=
watchdog=

# Ends the running ctest with every process it started (they share its process group), then the Wine
# prefix's processes, which the wineserver knows, and the display.
end_tree() {
  if [ -n "$watchdog" ]; then kill "$watchdog" 2>/dev/null; watchdog=; fi
  if [ -n "$ctest_group" ]; then
    kill -TERM -- "-$ctest_group" 2>/dev/null && sleep 1
    kill -KILL -- "-$ctest_group" 2>/dev/null
    ctest_group=
  fi
  if [ -n "$wine_prefix" ]; then
    scripts/full-disk.sh "$wine_prefix" --remove
    # With the prefixes of other DPIs made from it (scripts/wine-run-dpi.sh).
    for prefix in "$wine_prefix" "$wine_prefix"-dpi*/; do
      if [ -d "$prefix" ]; then WINEPREFIX=${prefix%/} wineserver -k 2>/dev/null; fi
    done
  fi
  stop_display
  wine_prefix=
}
trap end_tree EXIT
trap 'echo "$tree: stopped by a signal after $((SECONDS - started)) s"; exit 143' TERM
trap 'echo "$tree: stopped by a signal after $((SECONDS - started)) s"; exit 130' INT

# ctest in a process group of its own, with a watchdog that ends the group when the tree's time is up.
# Its output is shown and kept as RECORD.out, its record of each test's output (LastTest.log) as
# RECORD.log.
run_ctest() {  # run_ctest RECORD CTEST_ARGUMENT...
  local record=$1; shift
  local left=$((limit - (SECONDS - started)))
  ((left > 0)) || return 124
  rm -f "$build/Testing/Temporary/LastTest.log"
  setsid bash -c 'set -o pipefail; ctest "$@" 2>&1 | tee "$0"' "$logs/$record.out" --preset "$preset" "$@" &
  ctest_group=$!
  (
    trap 'kill "$sleeper" 2>/dev/null; exit' TERM
    sleep "$left" &
    sleeper=$!
    wait "$sleeper"
    touch "$logs/limit-reached"
    kill -TERM -- "-$ctest_group" 2>/dev/null
    sleep 5
    kill -KILL -- "-$ctest_group" 2>/dev/null
  ) >/dev/null 2>&1 &
  watchdog=$!
  wait "$ctest_group"
  local rc=$?
  kill "$watchdog" 2>/dev/null
  wait "$watchdog" 2>/dev/null
  watchdog= ctest_group=
  cp "$build/Testing/Temporary/LastTest.log" "$logs/$record.log" 2>/dev/null
  if [ -e "$logs/limit-reached" ]; then return 124; fi
  return $rc
}

# The tests of which ctest's output shows a result (all), a failure or time-out (failed), or a skip
# (skipped), one a line.
results() {  # results RECORD all|failed|skipped
  awk -v which="$2" '
    match($0, /^ *[0-9]+\/[0-9]+ Test +#[0-9]+: /) {
      rest = substr($0, RLENGTH + 1); name = rest; sub(/ .*/, "", name)
      skipped = index(rest, "***Skipped")
      if (which == "all" || (which == "skipped" && skipped) ||
          (which == "failed" && index(rest, "***") && !skipped && !index(rest, "***Not Run (Disabled)"))) print name
    }' "$logs/$1.out" 2>/dev/null
}

# Why a test skipped itself: the line after gtest's "Skipped" in its record.
skip_reason() {  # skip_reason RECORD TEST
  awk -v want="$2" '
    /^[0-9]+\/[0-9]+ Test: / { name = $0; sub(/^[0-9]+\/[0-9]+ Test: /, "", name); mine = name == want; next_line = 0; next }
    !mine { next }
    next_line { print; found = 1; exit }
    /: Skipped$/ { next_line = 1 }
    END { if (!found) print "no reason given" }
  ' "$logs/$1.log"
}

# The first failure a test's record shows: the line after gtest's first "Failure", else how it ended.
first_failure() {  # first_failure RECORD TEST
  local verdict
  verdict=$(awk -v want="$2" '
    match($0, /^ *[0-9]+\/[0-9]+ Test +#[0-9]+: /) {
      rest = substr($0, RLENGTH + 1); name = rest; sub(/ .*/, "", name)
      if (name == want && (at = index(rest, "***"))) { verdict = substr(rest, at + 3); gsub(/  +/, " ", verdict); print verdict; exit }
    }' "$logs/$1.out")
  awk -v want="$2" -v verdict="$verdict" '
    /^[0-9]+\/[0-9]+ Test: / { name = $0; sub(/^[0-9]+\/[0-9]+ Test: /, "", name); mine = name == want; next_line = 0; next }
    !mine { next }
    next_line { print; found = 1; exit }
    /: Failure$/ { next_line = 1 }
    /^<end of output>/ { last = previous }
    { previous = $0 }
    END { if (!found) print verdict (last != "" ? "; its last output: " last : "") }
  ' "$logs/$1.log"
}

if [ "$tree" != native ]; then
  # A display of its own even beside a real one: the end-to-end tests take its keyboard and foreground.
  unset DISPLAY
  start_display
  wine_prefix=$PWD/$build/wineprefix
  # The prefix is made (or made again for another Wine setup) before the tests start.
  scripts/wine-run.sh "$wine_prefix" cmd /c exit >/dev/null
  # The tests of a full disk skip themselves with the reason when it cannot be had.
  if ZARVIK_FULL_DISK=$(scripts/full-disk.sh "$wine_prefix" 2>"$logs/full-disk.txt"); then
    export ZARVIK_FULL_DISK
  else
    export ZARVIK_NO_FULL_DISK=$(cat "$logs/full-disk.txt")
    echo "$ZARVIK_NO_FULL_DISK"
  fi
fi

verdict=passed
run_ctest first
rc=$?
first_failed=$(results first failed)
second_failed=
second_run=
again=
if [ "$rc" -eq 124 ]; then
  verdict="stopped at the limit of $limit s"
elif [ -n "$first_failed" ] && [ "$tree" != native ]; then
  # Under Wine on a virtual display a program's start is now and then lost: a test that failed is run
  # once more, and both runs are reported below.
  echo "$tree: running the $(wc -l <<<"$first_failed") failed tests once more"
  run_ctest second --rerun-failed
  rc=$?
  second_failed=$(results second failed)
  second_run=$(results second all)
  again=1
  if [ "$rc" -eq 124 ]; then verdict="stopped at the limit of $limit s"; elif [ "$rc" -ne 0 ]; then verdict=failed; fi
elif [ "$rc" -ne 0 ]; then
  verdict=failed
fi
end_tree
trap - EXIT

# The known Wine races (tests/known-wine-races.txt): the pattern that a first failure matches, a tab, the
# evidence; the first race that the failure matches, or nothing.
known_race() {  # known_race FIRST_FAILURE
  local pattern evidence
  while IFS=$'\t' read -r pattern evidence; do
    [[ -z $pattern || $pattern == '#'* ]] && continue
    if grep -qE -- "$pattern" <<<"$1"; then echo "$pattern"; return; fi
  done <tests/known-wine-races.txt
}

# A test that failed its first run fails the tree unless it passed its second and its first failure is
# a known Wine race.
report_lines=()
while IFS= read -r test; do
  [ -n "$test" ] || continue
  first=$(first_failure first "$test")
  race=
  if [ -z "$again" ]; then outcome="failed"
  elif grep -qxF -- "$test" <<<"$second_failed"; then outcome="failed both runs"
  elif grep -qxF -- "$test" <<<"$second_run"; then
    race=$(known_race "$first")
    if [ -n "$race" ]; then
      outcome="passed on its second run after the known Wine race \"$race\""
    else
      outcome="passed only on its second run, but its first failure is no known Wine race, so it fails the tree"
      [ "$verdict" = passed ] && verdict=failed
    fi
  else outcome="failed, not run again"; fi
  report_lines+=("$tree: $outcome: $test; first run: $first")
done <<<"$first_failed"
echo "$tree: $verdict in $((SECONDS - started)) s"
for line in "${report_lines[@]}"; do echo "$line"; done
if [ -n "$again" ]; then
  echo "$tree: the known Wine races a second run may pass (tests/known-wine-races.txt):"
  grep -v '^#' tests/known-wine-races.txt | sed "s/^/$tree:   /; s/\t/ -- /"
fi
skipped=$(results first skipped)
while IFS= read -r test; do
  [ -n "$test" ] && echo "$tree: skipped: $test; $(skip_reason first "$test")"
done <<<"$skipped"
echo "$tree: $(grep -c . <<<"$skipped") tests skipped"
if [ "$tree" != native ]; then
  # Each test that had an input repeated says so, with its repeats by kind.
  cat "$logs"/*.log 2>/dev/null | awk -v tree="$tree" '
    /^[0-9]+\/[0-9]+ Test: / { name = $0; sub(/^[0-9]+\/[0-9]+ Test: /, "", name); next }
    match($0, /zarvik-e2e: repeated [^:]*:/) { kind = substr($0, RSTART + 21, RLENGTH - 22); count[name ": " kind]++ }
    END { for (key in count) print tree ": repeated for " key " (" count[key] " times)" }' | sort
  repeats=$(cat "$logs"/*.log 2>/dev/null | sed -n 's/^.*zarvik-e2e: repeated \([^:]*\):.*/\1/p; s/^wine-run\.sh: Wine did not start .*/Wine start/p' |
            sort | uniq -c | awk '{ n = $1; $1 = ""; printf "%s%d%s", sep, n, $0; sep = ", " }')
  echo "$tree: inputs and starts repeated by the driver and wine-run.sh: ${repeats:-none}"
fi
[ "$verdict" = passed ]
