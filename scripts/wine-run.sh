#!/usr/bin/env bash
# Runs a Windows exe under Wine in the given prefix: wine-run.sh PREFIX EXE [ARG...]
# Creates the prefix once (serialised, since ctest discovers and runs tests in parallel), keeps one
# wineserver alive between runs, and sends the exe's output through a file: Wine's helper processes
# inherit the caller's pipes and outlive the exe, which would make every test wait for them.
set -u
prefix=$1; shift
export WINEPREFIX=$prefix WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" LC_ALL=${LC_ALL:-C.UTF-8}
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
if [ -z "${DISPLAY:-}" ]; then
  echo "wine-run.sh: no DISPLAY; run the tests through scripts/test.sh, which starts a virtual display" >&2
  exit 2
fi

mkdir -p "$(dirname "$prefix")"
(
  flock 9
  if [ ! -f "$prefix/.zarvik-ready" ]; then
    rm -rf "$prefix"
    wineboot -i </dev/null >/dev/null 2>&1 9>&-
    mkdir -p "$prefix/drive_c/windows/Fonts"
    cp /usr/share/wine/fonts/*.ttf "$prefix/drive_c/windows/Fonts/" 2>/dev/null
    reg=$(mktemp --suffix=.reg)
    { printf '\xff\xfe'; iconv -f UTF-8 -t UTF-16LE "$here/wine-prefix.reg"; } >"$reg"
    wine regedit /S "$(winepath -w "$reg" 2>/dev/null)" </dev/null >/dev/null 2>&1 9>&-
    wineserver -w 9>&-
    rm -f "$reg"
    touch "$prefix/.zarvik-ready"
  fi
) 9>"$prefix.lock"

wineserver -p60 </dev/null >/dev/null 2>&1 9>&-
out=$(mktemp)
wine "$@" </dev/null >"$out" 2>&1
rc=$?
cat "$out"
rm -f "$out"
exit $rc
