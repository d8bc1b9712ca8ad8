#!/usr/bin/env bash
# Installs what is missing, checks the includes against the layers and the code's format, builds, and
# runs every test suite: native, then the win64 and the win32 tree under Wine side by side, each on a
# virtual display and in a Wine prefix of its own (each with its text-related end-to-end tests once more
# under a Japanese system), then win64's under Wine 10 in a Debian 13 root (scripts/wine10-root.sh),
# then checks that two release builds give the same bytes. Each tree's tests run within a time limit
# (scripts/test-tree.sh), and each tree ends with its time and what was retried. Exits non-zero when any
# of them fails. Ended by an INT or a TERM, it ends every tree's tests, Wine processes and display before
# it exits.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh

# Seconds each tree's tests may take, a second run of failed ones included: together well inside an
# hour and a half.
native_limit=600
wine_tree_limit=1800

runners=()  # the running scripts/test-tree.sh, by pid
end_trees() {
  local runner
  for runner in "${runners[@]}"; do kill -TERM "$runner" 2>/dev/null || true; done
  for runner in "${runners[@]}"; do wait "$runner" 2>/dev/null || true; done
  runners=()
}
trap end_trees EXIT
trap 'echo "test.sh: stopped by a signal" >&2; exit 143' TERM
trap 'echo "test.sh: stopped by a signal" >&2; exit 130' INT

failed=()
# Runs the trees' tests side by side, each one's output into build/TREE/test-report.txt, and shows each
# output once its tree has ended (or at once, for a single tree).
run_trees() {  # run_trees LIMIT TREE...
  local limit=$1; shift
  local trees=("$@") tree i ended rc
  for tree in "${trees[@]}"; do
    mkdir -p "build/$tree"
    if (($# == 1)); then
      scripts/test-tree.sh "$tree" "$limit" > >(tee "build/$tree/test-report.txt") 2>&1 &
    else
      scripts/test-tree.sh "$tree" "$limit" >"build/$tree/test-report.txt" 2>&1 &
    fi
    runners+=($!)
  done
  for _ in "${trees[@]}"; do
    rc=0
    wait -n -p ended "${runners[@]}" || rc=$?
    for i in "${!runners[@]}"; do
      [ "${runners[$i]}" = "$ended" ] || continue
      (($# == 1)) || cat "build/${trees[$i]}/test-report.txt"
      [ "$rc" -eq 0 ] || failed+=("${trees[$i]}")
      unset "runners[$i]"
    done
  done
  runners=()
}

# The includes keep to the layers (what the build alone lets through).
scripts/check-includes.sh || failed+=(includes)
# And the code is in the house format (.clang-format).
scripts/format.sh --check || failed+=(format)

cmake --preset native >/dev/null
cmake --build --preset native
run_trees "$native_limit" native

for tree in win64 win32; do
  cmake --preset "$tree" >/dev/null
  cmake --build --preset "$tree"
done
# The two Windows trees share nothing (each has its build folder, Wine prefix and display of its own).
run_trees "$wine_tree_limit" win64 win32
# Then win64's tests once more under Wine 10, in the Debian 13 root made here once and kept outside the
# clone: after the other two, so that a third tree's load beside them makes none of their tests race.
trees=(native win64 win32)
if scripts/wine10-root.sh make >/dev/null; then
  run_trees "$wine_tree_limit" win64-wine10
  trees+=(win64-wine10)
else
  echo "test.sh: the Debian 13 root for Wine 10 could not be made" >&2
  failed+=(win64-wine10)
fi

echo "test.sh: each tree's time and what was retried"
for tree in "${trees[@]}"; do grep "^$tree: " "build/$tree/test-report.txt" | grep -v "running the .* failed tests once more" || true; done
echo "test.sh: $(for tree in "${trees[@]}"; do cat "build/$tree/test-report.txt" 2>/dev/null; done |
  sed -n 's/^[a-z0-9-]*: \([0-9]*\) tests skipped$/\1/p' |
  awk '{ n += $1 } END { print n + 0 }') tests skipped in all (each named above with its reason)"

# The release: two builds of it, in different folders, give the same bytes, the second as on a machine
# without git, given the first one's time in SOURCE_DATE_EPOCH; its sums hold, and its exes are the very
# ones the suites above ran. A source without git (from an archive) takes the release date it holds.
if first=$(scripts/release.sh build/release) && epoch=$(scripts/release.sh --time 2>/dev/null) &&
  second=$(SOURCE_DATE_EPOCH=$epoch GIT_DIR=/nonexistent scripts/release.sh build/release-check); then
  if ! cmp "$first" "$second"; then
    echo "release: two builds gave different zips: $first $second" >&2
    failed+=(release)
  fi
else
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
