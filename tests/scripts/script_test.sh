# The frame of a script test, sourced by each: $work, a scratch folder removed at the end; $fake, the
# folder for the stand-ins the test puts first on PATH; $log, where the stand-ins log their calls; and
# `check NAME CONDITION...`, which counts CONDITION's outcome and names a failure on stderr, with
# `report_checks`, which prints the counts and fails when a check failed.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fake=$work/bin
mkdir -p "$fake"
log=$work/calls
passed=0 failed=0
check() {
  local name=$1; shift
  if "$@"; then passed=$((passed + 1)); else failed=$((failed + 1)); echo "FAILED: $name" >&2; fi
}
report_checks() {
  echo "$passed passed, $failed failed"
  [ "$failed" -eq 0 ]
}
