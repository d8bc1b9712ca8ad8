#!/usr/bin/env bash
# Builds zarvik.exe for 64-bit and 32-bit Windows as they ship (the release presets), each in a fresh
# tree, and packs both with the README and their SHA-256 sums into one zip: build/release/zarvik-VERSION.zip
# (or under the folder given). The same source gives the same bytes: the builds hold no time stamps nor
# paths of this machine, and the zip has fixed modes and order, and one time on every entry:
# SOURCE_DATE_EPOCH when it is set, else the commit's, else (a source without git, as from an archive)
# the release date that CMakeLists.txt holds with the version; the script says which on stderr.
# `release.sh --time` only prints that time, in seconds since 1970.
set -euo pipefail
cd "$(dirname "$0")/.."

# The zip's time as seconds on stdout, and where it came from on stderr.
zip_time() {
  local epoch date
  if [ -n "${SOURCE_DATE_EPOCH:-}" ]; then
    epoch=$SOURCE_DATE_EPOCH
    echo "release.sh: the zip's time is SOURCE_DATE_EPOCH's" >&2
  elif epoch=$(git log -1 --format=%ct 2>/dev/null) && [ -n "$epoch" ]; then
    echo "release.sh: the zip's time is the commit's" >&2
  else
    date=$(sed -n 's/^set(ZARVIK_RELEASE_DATE \([0-9-]*\))$/\1/p' CMakeLists.txt)
    if [ -z "$date" ] || ! epoch=$(TZ=UTC date -d "$date 00:00:00" +%s 2>/dev/null); then
      echo "release.sh: no SOURCE_DATE_EPOCH, no git commit, and no ZARVIK_RELEASE_DATE in CMakeLists.txt to take the zip's time from" >&2
      return 1
    fi
    echo "release.sh: the zip's time is the release date in CMakeLists.txt, $date (no SOURCE_DATE_EPOCH, no git commit)" >&2
  fi
  echo "$epoch"
}
if [ "${1:-}" = --time ]; then
  zip_time
  exit
fi

scripts/install-deps.sh >/dev/null
out=$(realpath -m "${1:-build/release}")
epoch=$(zip_time)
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
