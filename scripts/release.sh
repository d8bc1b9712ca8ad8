#!/usr/bin/env bash
# Builds zarvik.exe for 64-bit and 32-bit Windows as they ship, each in a fresh tree, and packs both with
# the README and their SHA-256 sums into one zip: build/release/zarvik-VERSION.zip (or under the folder
# given). The same commit gives the same bytes: the builds hold no time stamps nor paths of this machine,
# and the zip has fixed times, modes and order.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh >/dev/null
out=$(realpath -m "${1:-build/release}")
version=$(sed -n 's/^project(Zarvik VERSION \([0-9.]*\) .*/\1/p' CMakeLists.txt)
name=zarvik-$version
stage=$out/$name

rm -rf "$out"
mkdir -p "$stage"
for arch in win64:x86_64 win32:i686; do
  tree=$out/tree-${arch%%:*}
  cmake -S . -B "$tree" -G Ninja --toolchain "$PWD/cmake/mingw-w64-${arch#*:}.cmake" \
    -DCMAKE_BUILD_TYPE=MinSizeRel -DZARVIK_TESTS=OFF >/dev/null
  cmake --build "$tree" --target zarvik >/dev/null
  mkdir -p "$stage/${arch%%:*}"
  cp "$tree/bin/zarvik.exe" "$stage/${arch%%:*}/zarvik.exe"
done
cp README.md "$stage/README.md"
(cd "$stage" && sha256sum win64/zarvik.exe win32/zarvik.exe README.md >SHA256SUMS)

# The commit's time on every entry, read in UTC; modes fixed; entries in this order; no extra fields.
stamp=$(TZ=UTC git log -1 --format=%cd --date=format-local:'%Y%m%d%H%M.%S' 2>/dev/null || echo 200001010000.00)
entries=("$name/win64/zarvik.exe" "$name/win32/zarvik.exe" "$name/README.md" "$name/SHA256SUMS")
(cd "$out" && chmod 644 "${entries[@]}" && TZ=UTC touch -t "$stamp" "${entries[@]}" && TZ=UTC zip -X -q -D "$name.zip" "${entries[@]}")
echo "$out/$name.zip"
