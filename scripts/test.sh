#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test suite: native, then Windows under Wine.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
. scripts/display.sh

cmake --preset native >/dev/null
cmake --build --preset native
ctest --preset native

cmake --preset win64 >/dev/null
cmake --build --preset win64
wine_prefix=$PWD/build/win64/wineprefix
trap stop_display EXIT
start_display
ctest --preset win64

# The same suites again for the i686 build, in a prefix of its own.
cmake --preset win32 >/dev/null
cmake --build --preset win32
WINEPREFIX=$wine_prefix wineserver -k 2>/dev/null || true
wine_prefix=$PWD/build/win32/wineprefix
ctest --preset win32
