#!/usr/bin/env bash
# scripts/wine-run.sh against stand-ins for Wine's commands: the prefix is made once per Wine setup and
# made again for another, and a start that Wine fails before the program runs is made again.
set -u
root=$(cd "$(dirname "$0")/../.." && pwd)
. "$root/tests/scripts/script_test.sh"

# Each stand-in logs its call. `wine PROGRAM` acts by the program's name: "silent-failure" fails at once
# with no output as many times as $work/failures says, then prints "ran"; "loud-failure" prints and fails;
# "slow-failure" fails with no output after a while.
for tool in wineboot wineserver winepath; do
  printf '#!/usr/bin/env bash\necho "%s $*" >>"%s"\n' "$tool" "$log" >"$fake/$tool"
done
cat >"$fake/wine" <<FAKE
#!/usr/bin/env bash
echo "wine \$*" >>"$log"
case "\$1" in
  --version) echo "\${FAKE_WINE_VERSION:-wine-test}" ;;
  silent-failure)
    left=\$(cat "$work/failures")
    if [ "\$left" -gt 0 ]; then echo \$((left - 1)) >"$work/failures"; exit 5; fi
    echo ran ;;
  loud-failure) echo "a test failed"; exit 1 ;;
  slow-failure) sleep 1.2; exit 1 ;;
esac
exit 0
FAKE
chmod +x "$fake"/*

run() { PATH=$fake:$PATH DISPLAY=:0 "$root/scripts/wine-run.sh" "$work/prefix" "$@" 2>"$work/stderr"; }
count() { grep -c "^$1" "$log" 2>/dev/null || true; }

# The prefix: made on first use, kept while the setup is the same, made again when it is not.
: >"$log"
run plain >/dev/null
check "a new prefix is made" test "$(count wineboot)" = 1
check "its marker names the setup" grep -qx "wine-test" "$work/prefix/.zarvik-setup"
run plain >/dev/null
check "the same setup keeps the prefix" test "$(count wineboot)" = 1
# A marker without the 32-bit loader: the prefix was made before wine32 was installed.
grep -v "^loader /usr/lib/wine/wine$" "$work/prefix/.zarvik-setup" >"$work/marker"
if ! cmp -s "$work/marker" "$work/prefix/.zarvik-setup"; then
  mv "$work/marker" "$work/prefix/.zarvik-setup"
  : >"$log"
  run plain >/dev/null
  check "a prefix made without 32-bit Wine is made again" test "$(count wineboot)" = 1
  check "and says so" grep -q "making the Wine prefix .* again" "$work/stderr"
fi
: >"$log"
FAKE_WINE_VERSION=wine-other run plain >/dev/null
check "another Wine makes the prefix again" test "$(count wineboot)" = 1
rm -f "$work/prefix/.zarvik-setup"
touch "$work/prefix/.zarvik-ready"
: >"$log"
run plain >/dev/null
check "a prefix with no setup marker is made again" test "$(count wineboot)" = 1

# Starting the program.
echo 1 >"$work/failures"
output=$(run silent-failure); rc=$?
check "a start that failed silently is made again" test "$output" = ran -a "$rc" = 0
check "and the retry is said on stderr" grep -q "Wine did not start silent-failure" "$work/stderr"
echo 5 >"$work/failures"
output=$(run silent-failure); rc=$?
check "after the last try the failure stands" test "$rc" = 5 -a -z "$output"
: >"$log"
output=$(run loud-failure); rc=$?
check "a program that ran and failed is not started again" test "$(count "wine loud-failure")" = 1 -a "$rc" = 1
check "its output is passed on" test "$output" = "a test failed"
: >"$log"
run slow-failure; rc=$?
check "a program that ran for a while and failed silently is not started again" test "$(count "wine slow-failure")" = 1 -a "$rc" = 1

report_checks
