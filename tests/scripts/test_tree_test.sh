#!/usr/bin/env bash
# scripts/test-tree.sh and scripts/test.sh against stand-ins for ctest, Xvfb and Wine's commands: a tree's
# report names each test that failed a first attempt with its first failure and counts the repeats; a
# tree that runs over its limit, and a run stopped with TERM or INT, leave no test, Wine process or
# display running.
set -u
root=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'kill $(cat "$work"/pids/* 2>/dev/null) 2>/dev/null; rm -rf "$work"' EXIT
# A copy of the scripts in a tree of its own, so that the stand-ins' builds go there.
copy=$work/repo
mkdir -p "$copy/scripts" "$work/pids" "$work/bin"
cp "$root"/scripts/{test.sh,test-tree.sh,display.sh,wine-run.sh,full-disk.sh,wine-prefix.reg} "$copy/scripts/"
mkdir -p "$copy/tests"
cp "$root/tests/known-wine-races.txt" "$copy/tests/"
printf '#!/usr/bin/env bash\n' >"$copy/scripts/install-deps.sh"
printf '#!/usr/bin/env bash\nmkdir -p "$1"; echo x >"$1/zarvik.zip"; echo "$1/zarvik.zip"\n' >"$copy/scripts/release.sh"
chmod +x "$copy"/scripts/*.sh
fake=$work/bin
log=$work/calls

# Each stand-in logs its call. A long-running one writes its pid under $work/pids, so that the test can
# tell whether it still runs: Xvfb (the display), "wine-process" (a Wine process, which only
# `wineserver -k` ends, as the real ones have left ctest's process group) and "test-exe" (a test that
# ctest started).
cat >"$fake/Xvfb" <<FAKE
#!/usr/bin/env bash
echo "Xvfb \$*" >>"$log"
echo 99 >&3
echo \$\$ >"$work/pids/xvfb-\$\$"
exec sleep 1000
FAKE
cat >"$fake/wineserver" <<FAKE
#!/usr/bin/env bash
echo "wineserver \$* (\$WINEPREFIX)" >>"$log"
if [ "\${1:-}" = -k ]; then
  for f in "$work"/pids/wine-*; do [ -e "\$f" ] && kill \$(cat "\$f") 2>/dev/null; done
fi
exit 0
FAKE
for tool in wine wineboot winepath cmake; do
  printf '#!/usr/bin/env bash\necho "%s $*" >>"%s"\nexit 0\n' "$tool" "$log" >"$fake/$tool"
done
# ctest by $FAKE_CTEST: "report" gives three tests (one passes, one fails only its first run, one fails
# both), "hang" starts a test and a Wine process that never end.
cat >"$fake/ctest" <<'FAKE'
#!/usr/bin/env bash
echo "ctest $*" >>"$FAKE_LOG"
tree=$2
records=build/$tree/Testing/Temporary
mkdir -p "$records"
block() {  # block NUMBER NAME VERDICT OUTPUT
  printf '%s/3 Testing: %s\n%s/3 Test: %s\nCommand: x\nOutput:\n----------\n%s\n<end of output>\nTest time =   1.00 sec\n----------\nTest %s.\n\n' \
    "$1" "$2" "$1" "$2" "$4" "$3"
}
case "$FAKE_CTEST" in
  report)
    if [ "${3:-}" != --rerun-failed ]; then
      echo "1/3 Test #1: Suite.Passes .........   Passed    1.00 sec"
      echo "2/3 Test #2: Suite.FlakyOnce .......***Failed    2.00 sec"
      echo "3/3 Test #3: Suite/Param.Broken/0 ..***Timeout  180.00 sec"
      echo "4/4 Test #4: Suite.Skips .........***Skipped   0.10 sec"
      { block 1 Suite.Passes Passed "wine-run.sh: Wine did not start x.exe (exit code 5 after 3 ms, no output); starting it again"
        block 2 Suite.FlakyOnce Failed "$(printf '%s\n' 'zarvik-e2e: repeated click: a click on "SysListView32" at 20,45, which never reached its program' \
          'zarvik-e2e: repeated click: a click on "SysHeader32" at 9,9, which never reached its program' 'x.cpp:10: Failure' 'the first message' 'x.cpp:11: Failure' 'a later one')"
        block 3 Suite/Param.Broken/0 Failed "started"
        block 4 Suite.Skips Passed "$(printf '%s\n' '[ RUN      ] Suite.Skips' 'x.cpp:5: Skipped' 'no small disk: the reason' '[  SKIPPED ] Suite.Skips')"; } >"$records/LastTest.log"
      exit 8
    fi
    echo "1/2 Test #2: Suite.FlakyOnce .......   Passed    2.00 sec"
    echo "2/2 Test #3: Suite/Param.Broken/0 ..***Failed    1.00 sec"
    { block 1 Suite.FlakyOnce Passed "zarvik-e2e: repeated menu opening: the menu 'F' did not open"
      block 2 Suite/Param.Broken/0 Failed "$(printf 'y.cpp:1: Failure\nagain')"; } >"$records/LastTest.log"
    exit 8 ;;
  race)
    # A test whose first run meets a known Wine race and whose second passes.
    if [ "${3:-}" != --rerun-failed ]; then
      echo "1/1 Test #1: Suite.RaceOnce .......***Failed    2.00 sec"
      block 1 Suite.RaceOnce Failed "$(printf '%s\n' 'x.cpp:10: Failure' "the menu 'F' opened and closed by itself before the driver saw it (foreground none)")" \
        >"$records/LastTest.log"
      exit 8
    fi
    echo "1/1 Test #1: Suite.RaceOnce .......   Passed    2.00 sec"
    block 1 Suite.RaceOnce Passed "" >"$records/LastTest.log"
    exit 0 ;;
  hang)
    if [ "$tree" = native ]; then echo "1/1 Test #1: Native.Passes ...   Passed    0.10 sec"; exit 0; fi
    sleep 1000 &
    echo $! >"$FAKE_PIDS/test-exe-$!"
    setsid sleep 1000 &
    echo $! >"$FAKE_PIDS/wine-process-$!"
    wait ;;
esac
FAKE
chmod +x "$fake"/*
export FAKE_LOG=$log FAKE_PIDS=$work/pids PATH=$fake:$PATH
unset DISPLAY

passed=0 failed=0
check() {  # check NAME CONDITION...
  local name=$1; shift
  if "$@"; then passed=$((passed + 1)); else failed=$((failed + 1)); echo "FAILED: $name" >&2; fi
}
running() {  # the stand-ins of that kind still running (an ended one that nobody has waited for is not)
  local f state
  for f in "$work"/pids/"$1"-*; do
    [ -e "$f" ] || continue
    state=$(ps -o stat= -p "$(cat "$f")" 2>/dev/null) || continue
    [[ $state == Z* ]] || echo "$f"
  done
}
nothing_running() { [ -z "$(running xvfb)$(running test-exe)$(running wine-process)" ]; }
until_started() { for _ in $(seq 100); do [ -n "$(running test-exe)" ] && [ -n "$(running wine-process)" ] && return; sleep 0.1; done; }

# The report of a tree whose tests failed: one line per test that failed its first attempt, with that
# attempt's first failure, and the repeats of both runs counted by kind.
: >"$log"
report=$(FAKE_CTEST=report "$copy/scripts/test-tree.sh" win64 600 2>&1); rc=$?
check "a tree with a test that failed both runs fails" test "$rc" -ne 0
check "the failed tests are run once more" grep -q -- "ctest --preset win64 --rerun-failed" "$log"
check "a test that passed only on its second run, its first failure no known race, is named with it" \
  grep -qxF "win64: passed only on its second run, but its first failure is no known Wine race, so it fails the tree: Suite.FlakyOnce; first run: the first message" <<<"$report"
check "a test that had inputs repeated says so" grep -qxF "win64: repeated for Suite.FlakyOnce: click (2 times)" <<<"$report"
check "the known races are printed" grep -q "^win64:   opened and closed by itself before the driver saw it -- " <<<"$report"
check "a test that failed both runs is named with how its first run ended" \
  grep -qxF "win64: failed both runs: Suite/Param.Broken/0; first run: Timeout 180.00 sec; its last output: started" <<<"$report"
check "the tree's verdict and time" grep -qE "^win64: failed in [0-9]+ s$" <<<"$report"
check "the repeats of both runs, by kind" \
  grep -qxF "win64: inputs and starts repeated by the driver and wine-run.sh: 1 Wine start, 2 click, 1 menu opening" <<<"$report"
check "a skipped test is named with its reason" grep -qxF "win64: skipped: Suite.Skips; no small disk: the reason" <<<"$report"
check "and the skips are counted" grep -qxF "win64: 1 tests skipped" <<<"$report"
check "a skipped test is not taken for a failed one" test "$(grep -c "Suite.Skips; first run" <<<"$report")" = 0
check "a passing test is not named" test "$(grep "^win64: " <<<"$report" | grep -c "Suite.Passes")" = 0
check "the tree had a display of its own" grep -q "^Xvfb" "$log"
check "and its Wine prefix was ended" grep -q "^wineserver -k ($copy/build/win64/wineprefix)" "$log"
check "nothing is left running" nothing_running

# A first failure of a known Wine race, passed on the second run, passes the tree, saying so; the same
# test failing otherwise fails it (above).
report=$(FAKE_CTEST=race "$copy/scripts/test-tree.sh" win64 600 2>&1); rc=$?
check "a known race passed on the second run passes the tree" test "$rc" -eq 0
check "and is named with the race" grep -qF "win64: passed on its second run after the known Wine race \"opened and closed by itself before the driver saw it\": Suite.RaceOnce; first run: the menu 'F' opened" <<<"$report"

# A tree that runs over its limit is ended, with everything it started.
: >"$log"
SECONDS=0
report=$(FAKE_CTEST=hang "$copy/scripts/test-tree.sh" win64 3 2>&1); rc=$?
check "a tree over its limit fails" test "$rc" -ne 0
check "it ends soon after the limit" test "$SECONDS" -lt 15
check "and says so" grep -qE "^win64: stopped at the limit of 3 s in [0-9]+ s$" <<<"$report"
check "no test, Wine process or display is left running" nothing_running

# A tree ended by TERM or INT ends what it started. (Started with job control, as from a terminal: a
# script's background job ignores INT.)
for signal in TERM INT; do
  : >"$log"
  set -m
  FAKE_CTEST=hang "$copy/scripts/test-tree.sh" win64 600 >"$work/out" 2>&1 &
  runner=$!
  set +m
  until_started
  kill -"$signal" "$runner"
  SECONDS=0
  wait "$runner"; rc=$?
  check "a tree ended by $signal fails" test "$rc" -ne 0
  check "and ends within seconds" test "$SECONDS" -lt 10
  check "saying so" grep -q "^win64: stopped by a signal" "$work/out"
  check "leaving no test, Wine process or display of it running ($signal)" nothing_running
done

# scripts/test.sh ended by INT (Ctrl+C) while both Windows trees run ends both.
: >"$log"
set -m
FAKE_CTEST=hang bash "$copy/scripts/test.sh" >"$work/out" 2>&1 &
runner=$!
set +m
for _ in $(seq 100); do [ "$(running test-exe | wc -l)" -ge 2 ] && [ "$(running xvfb | wc -l)" -ge 2 ] && break; sleep 0.1; done
check "test.sh runs the two Windows trees side by side, each on a display of its own" \
  test "$(running test-exe | wc -l)" = 2 -a "$(running xvfb | wc -l)" = 2
kill -INT "$runner"
SECONDS=0
wait "$runner"; rc=$?
check "test.sh ended by INT fails" test "$rc" -ne 0
check "and ends within seconds" test "$SECONDS" -lt 15
check "each Wine prefix was ended" \
  test "$(grep -c "^wineserver -k ($copy/build/win[0-9]*/wineprefix)" "$log")" -ge 2
check "leaving no test, Wine process or display of either tree running" nothing_running

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
