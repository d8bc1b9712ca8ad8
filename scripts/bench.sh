#!/usr/bin/env bash
# Builds and runs the benchmarks of zarvik.exe under Wine and prints the figures (nothing is asserted).
# Arguments, if any, are the numbers of fixture windows to measure at (default 1000 and 10000).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
. scripts/display.sh

build_for_wine zarvik_bench
scripts/wine-run.sh "$wine_prefix" build/win64/bin/zarvik_bench.exe "$@"
