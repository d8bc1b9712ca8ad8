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
# The prefix is made before the tests start, with a tiny full disk mapped into it when one can be made.
prepare_wine_prefix() {
  scripts/wine-run.sh "$wine_prefix" cmd /c exit >/dev/null
  ZARVIK_FULL_DISK=$(scripts/full-disk.sh "$wine_prefix")
  export ZARVIK_FULL_DISK
}
trap 'scripts/full-disk.sh "$wine_prefix" --remove; stop_display' EXIT
start_display
prepare_wine_prefix
ctest --preset win64

# The i686 build. Its suites run only where 32-bit Wine (wine32:i386) is installed: installing it makes
# Wine prefixes created without it unusable for 64-bit programs, so it is not installed for you.
cmake --preset win32 >/dev/null
cmake --build --preset win32
if [ -x /usr/lib/wine/wine ]; then
  scripts/full-disk.sh "$wine_prefix" --remove
  WINEPREFIX=$wine_prefix wineserver -k 2>/dev/null || true
  wine_prefix=$PWD/build/win32/wineprefix
  prepare_wine_prefix
  ctest --preset win32
else
  echo "test.sh: wine32:i386 is not installed; the i686 build was built but not run"
fi

# The release: two builds of it, in different folders, give the same bytes; its sums hold, and its exes
# are the very ones the suites above ran.
first=$(scripts/release.sh build/release)
second=$(scripts/release.sh build/release-check)
if ! cmp "$first" "$second"; then
  echo "release: two builds gave different zips: $first $second" >&2
  exit 1
fi
unpacked=$(mktemp -d)
unzip -q "$first" -d "$unpacked"
(cd "$unpacked"/zarvik-* && sha256sum --quiet -c SHA256SUMS)
for arch in win64 win32; do
  cmp "$unpacked"/zarvik-*/$arch/zarvik.exe build/$arch/bin/zarvik.exe
done
rm -rf "$unpacked"
echo "release: two builds gave the same zip, $(sha256sum <"$first" | cut -c1-16)…, holding the exes tested here"
