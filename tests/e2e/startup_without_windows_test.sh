#!/usr/bin/env bash
# zarvik.exe started where it can create no window ends with exit code 1: under Wine, with an X display
# that cannot be reached. startup_without_windows_test.sh PREFIX ZARVIK_EXE
set -u
prefix=$1 exe=$2
export WINEPREFIX=$prefix WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" DISPLAY=:65000
timeout 120 wine "$exe" </dev/null >/dev/null 2>&1
rc=$?
if [ "$rc" -eq 1 ]; then
  echo "1 passed, 0 failed"
  exit 0
fi
echo "FAILED: zarvik.exe without a reachable display ended with exit code $rc, not 1"
echo "0 passed, 1 failed"
exit 1
