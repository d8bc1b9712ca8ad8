#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test suite: native, then the win64 and the win32 tree
# under Wine (each with its text-related end-to-end tests once more under a Japanese system), then checks
# that two release builds give the same bytes. Exits non-zero when any of them fails.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
. scripts/display.sh

cmake --preset native >/dev/null
cmake --build --preset native
ctest --preset native

for tree in win64 win32; do
  cmake --preset "$tree" >/dev/null
  cmake --build --preset "$tree"
done

wine_prefix=
# A tiny full disk is mapped into each tree's prefix while its tests run, when one can be made. The
# prefixes of other DPIs (scripts/wine-run-dpi.sh) end with it.
end_wine_tree() {
  [ -n "$wine_prefix" ] || return 0
  scripts/full-disk.sh "$wine_prefix" --remove
  for prefix in "$wine_prefix" "$wine_prefix"-dpi*/; do
    if [ -d "$prefix" ]; then WINEPREFIX=${prefix%/} wineserver -k 2>/dev/null || true; fi
  done
}
trap 'end_wine_tree; stop_display' EXIT
start_display
failed=()
for tree in win64 win32; do
  wine_prefix=$PWD/build/$tree/wineprefix
  # The prefix is made (or made again for another Wine setup) before the tests start.
  scripts/wine-run.sh "$wine_prefix" cmd /c exit >/dev/null
  ZARVIK_FULL_DISK=$(scripts/full-disk.sh "$wine_prefix")
  export ZARVIK_FULL_DISK
  ctest --preset "$tree" || failed+=("$tree")
  end_wine_tree
done
wine_prefix=

# The release: two builds of it, in different folders, give the same bytes; its sums hold, and its exes
# are the very ones the suites above ran.
first=$(scripts/release.sh build/release)
second=$(scripts/release.sh build/release-check)
if ! cmp "$first" "$second"; then
  echo "release: two builds gave different zips: $first $second" >&2
  failed+=(release)
fi

if ((${#failed[@]})); then
  echo "test.sh: failed: ${failed[*]}" >&2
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
