#!/usr/bin/env bash
# Builds zarvik.exe for 64-bit and 32-bit Windows as they ship (the release presets), each in a fresh
# tree, and packs both with the README and their SHA-256 sums into one zip: build/release/zarvik-VERSION.zip
# (or under the folder given). The same commit gives the same bytes: the builds hold no time stamps nor
# paths of this machine, and the zip has fixed modes and order, and the time of SOURCE_DATE_EPOCH when it
# is set, else the commit's.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh >/dev/null
out=$(realpath -m "${1:-build/release}")

if [ -n "${SOURCE_DATE_EPOCH:-}" ]; then
  epoch=$SOURCE_DATE_EPOCH
elif ! epoch=$(git log -1 --format=%ct 2>/dev/null); then
  echo "release.sh: no commit to take the zip's time from; set SOURCE_DATE_EPOCH" >&2
  exit 1
fi
stamp=$(TZ=UTC date -d "@$epoch" +%Y%m%d%H%M.%S)

rm -rf "$out"
mkdir -p "$out"
version=
for arch in win64 win32; do
  tree=$out/tree-$arch
  log=$out/build-$arch.log
  # The output goes to a log, shown when a step fails; stdout carries only the zip's path.
  if ! { cmake --preset "release-$arch" -B "$tree" && cmake --build "$tree" --target zarvik; } >"$log" 2>&1; then
    cat "$log" >&2
    echo "release.sh: the $arch build failed (its output above, and in $log)" >&2
    exit 1
  fi
  version=$(cat "$tree/zarvik-version.txt")
  mkdir -p "$out/zarvik-$version/$arch"
  cp "$tree/bin/zarvik.exe" "$out/zarvik-$version/$arch/zarvik.exe"
done
name=zarvik-$version
stage=$out/$name
cp README.md "$stage/README.md"
(cd "$stage" && sha256sum win64/zarvik.exe win32/zarvik.exe README.md >SHA256SUMS)

# The same time on every entry, read in UTC; modes fixed; entries in this order; no extra fields.
entries=("$name/win64/zarvik.exe" "$name/win32/zarvik.exe" "$name/README.md" "$name/SHA256SUMS")
(cd "$out" && chmod 644 "${entries[@]}" && TZ=UTC touch -t "$stamp" "${entries[@]}" && TZ=UTC zip -X -q -D "$name.zip" "${entries[@]}")
echo "$out/$name.zip"
