#!/usr/bin/env bash
# scripts/wine-run-dpi.sh against stand-ins for Wine's commands: the exe runs in a copy of the prefix with
# the DPI set, whose registry is its own (Wine writes registry files in place) and whose libraries are
# links to the prefix's; the copy is made once and made again when the prefix is.
set -u
root=$(cd "$(dirname "$0")/../.." && pwd)
. "$root/tests/scripts/script_test.sh"

# wineboot makes a prefix of a registry file and a library; `wine reg add` writes its value into the
# registry file in place, as the wineserver does; any other program logs the prefix it runs in.
printf '#!/usr/bin/env bash\necho "wineserver $*" >>"%s"\n' "$log" >"$fake/wineserver"
printf '#!/usr/bin/env bash\necho "$*"\n' >"$fake/winepath"
cat >"$fake/wineboot" <<FAKE
#!/usr/bin/env bash
echo "wineboot \$*" >>"$log"
mkdir -p "\$WINEPREFIX/drive_c/windows/system32"
echo '[Control Panel\\\\Desktop]' >"\$WINEPREFIX/user.reg"
echo library >"\$WINEPREFIX/drive_c/windows/system32/user32.dll"
FAKE
cat >"$fake/wine" <<FAKE
#!/usr/bin/env bash
case "\$1" in
  --version) echo "\${FAKE_WINE_VERSION:-wine-test}" ;;
  reg) echo "reg \$*" >>"$log"; echo "\"LogPixels\"=\$9" >>"\$WINEPREFIX/user.reg" ;;
  program) echo "program in \$WINEPREFIX" >>"$log" ;;
esac
exit 0
FAKE
chmod +x "$fake"/*

run() { PATH=$fake:$PATH DISPLAY=:0 "$root/scripts/wine-run-dpi.sh" 144 "$work/prefix" "$@" 2>"$work/stderr"; }
count() { grep -c "^$1" "$log" 2>/dev/null || true; }
copy=$work/prefix-dpi144

: >"$log"
run program
check "the program runs in the copy" grep -qx "program in $copy" "$log"
check "the copy has the DPI" grep -qx '"LogPixels"=144' "$copy/user.reg"
check "the prefix keeps its own registry" test "$(grep -c LogPixels "$work/prefix/user.reg")" = 0
check "the libraries are links to the prefix's" \
  test "$copy/drive_c/windows/system32/user32.dll" -ef "$work/prefix/drive_c/windows/system32/user32.dll"
run program
check "the copy is made once" test "$(count reg)" = 1
: >"$log"
FAKE_WINE_VERSION=wine-other run program
check "a prefix made again is copied again" test "$(count wineboot)" = 1 -a "$(count reg)" = 1
check "with the DPI" grep -qx '"LogPixels"=144' "$copy/user.reg"
check "and the program runs in it" grep -qx "program in $copy" "$log"

report_checks
