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

# The Wine setup a prefix is made with: a prefix made without 32-bit Wine cannot start even 64-bit
# programs once it is installed ("could not load kernel32.dll"), so a prefix whose marker names another
# setup (another Wine, another set of loaders, other prefix settings) is made again.
setup() {
  wine --version 2>/dev/null
  for loader in /usr/lib/wine/wine /usr/lib/wine/wine64; do
    [ -x "$loader" ] && echo "loader $loader"
  done
  md5sum <"$here/wine-prefix.reg"
}
wanted=$(setup)

mkdir -p "$(dirname "$prefix")"
(
  flock 9
  if [ "$(cat "$prefix/.zarvik-setup" 2>/dev/null)" != "$wanted" ]; then
    [ -d "$prefix" ] && echo "wine-run.sh: making the Wine prefix $prefix again: it was made with another Wine setup" >&2
    WINEPREFIX=$prefix wineserver -k 9>&- 2>/dev/null
    rm -rf "$prefix"
    wineboot -i </dev/null >/dev/null 2>&1 9>&-
    mkdir -p "$prefix/drive_c/windows/Fonts"
    cp /usr/share/wine/fonts/*.ttf "$prefix/drive_c/windows/Fonts/" 2>/dev/null
    reg=$(mktemp --suffix=.reg)
    { printf '\xff\xfe'; iconv -f UTF-8 -t UTF-16LE "$here/wine-prefix.reg"; } >"$reg"
    wine regedit /S "$(winepath -w "$reg" 2>/dev/null)" </dev/null >/dev/null 2>&1 9>&-
    wineserver -w 9>&-
    rm -f "$reg"
    printf '%s\n' "$wanted" >"$prefix/.zarvik-setup"
  fi
) 9>"$prefix.lock"

# On a busy machine Wine now and then fails to start a program at all (the wineserver kept alive may be
# ending just then): it ends within a moment, non-zero, having printed nothing. That start is made again,
# up to three times; a program that ran for longer or printed anything is not.
attempts=3
for attempt in $(seq "$attempts"); do
  wineserver -p60 </dev/null >/dev/null 2>&1 9>&-
  out=$(mktemp)
  started=$(date +%s%N)
  wine "$@" </dev/null >"$out" 2>&1
  rc=$?
  took_ms=$((($(date +%s%N) - started) / 1000000))
  if [ "$rc" -ne 0 ] && [ ! -s "$out" ] && [ "$took_ms" -lt 1000 ] && [ "$attempt" -lt "$attempts" ]; then
    echo "wine-run.sh: Wine did not start $1 (exit code $rc after $took_ms ms, no output); starting it again" >&2
    rm -f "$out"
    sleep 1
    continue
  fi
  cat "$out"
  rm -f "$out"
  exit $rc
done
