#!/usr/bin/env bash
# The tests catch a program that ignores an input: faults_caught_test.sh PREFIX E2E_EXE FAULT FILTER runs
# the filter's end-to-end tests against zarvik.exe with the fault (tests/fixture/fault_hook.cpp) put into
# it, and fails when a test passes although the fault took effect in it, or when it took effect in none.
set -u
prefix=$1 exe=$2 fault=$3 filter=$4
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
ZARVIK_E2E_FAULT=$fault ZARVIK_E2E_FAULT_LOG="Z:$work/fault.log" \
  "$here/../../scripts/wine-run.sh" "$prefix" "$exe" --gtest_filter="$filter" >"$work/out" 2>&1
tr -d '\r' <"$work/out" | awk -v fault="$fault" '
  /^\[ RUN      \] / { test = $4; took = 0; next }
  /^zarvik-e2e: the fault took effect: / { took = 1; next }
  /^\[       OK \] / && took { print "FAILED: " test " passed though the fault " fault " took effect in it"; bad++; reached++ }
  /^\[  FAILED  \] [^ ]+ \(/ && took { print "caught: " test; caught++; reached++ }
  END {
    printf "the fault %s took effect in %d tests, %d of them failed\n", fault, reached, caught
    exit (bad > 0 || reached == 0)
  }'
