#!/usr/bin/env bash
# A run of a test exe under a gtest filter that selects nothing runs nothing and passes (gtest 1.12 has no
# flag against it): filters_select_tests.sh PREFIX EXE FILTER fails when one of the filter's positive
# patterns names no test of the exe, as a renamed suite would leave it.
set -u
prefix=$1 exe=$2 filter=$3
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
if ! listing=$("$here/../../scripts/wine-run.sh" "$prefix" "$exe" --gtest_list_tests); then
  echo "FAILED: $exe --gtest_list_tests failed"
  exit 1
fi
# Suite lines end in "."; their tests follow, indented, after which a comment may stand.
names=$(awk '/^[^ ]/ { suite = $1; next } /^  / { print suite $1 }' <<<"${listing//$'\r'/}")
failed=0 passed=0
IFS=: read -ra patterns <<<"${filter%%-*}"
for pattern in "${patterns[@]}"; do
  [ -n "$pattern" ] || continue
  found=
  while IFS= read -r name; do
    # shellcheck disable=SC2053 # the pattern is a glob, as gtest's are
    if [[ $name == $pattern ]]; then found=1; break; fi
  done <<<"$names"
  if [ -n "$found" ]; then passed=$((passed + 1)); else failed=$((failed + 1)); echo "FAILED: the pattern $pattern selects no test of $exe"; fi
done
echo "$passed patterns select tests, $failed select none"
[ "$failed" -eq 0 ] && [ "$passed" -gt 0 ]
