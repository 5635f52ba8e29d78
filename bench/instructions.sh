#!/usr/bin/env bash
# Instructions per call of the hot routines, counted by callgrind (they do
# not depend on the load of a shared machine, unlike times). Each benchmark
# runs once (DRAVIK_BENCH_SMOKE); the figure is the routine's inclusive
# instruction count divided by its number of calls in that run.
#
#   bench/instructions.sh [build/bench/dravik_bench]
set -euo pipefail
exe=$(realpath "${1:-build/bench/dravik_bench}")
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# per_call FILTER FUNCTION: instructions per call of FUNCTION in the run of
# the benchmarks FILTER selects.
per_call() {
  local out="$tmp/cg.out"
  DRAVIK_BENCH_SMOKE=1 valgrind --tool=callgrind --callgrind-out-file="$out" \
    "$exe" --benchmark_filter="$1" >/dev/null 2>&1
  callgrind_annotate --threshold=100 --inclusive=yes --tree=caller "$out" 2>/dev/null |
    awk -v fn="$2" '
      # Caller lines "  N (p%)  < caller (Kx) [obj]" precede the "*" line.
      / < / { n = $0; sub(/^ */, "", n); sub(/ .*/, "", n); gsub(",", "", n);
              if (match($0, /\(([0-9]+)x\)/)) { k = substr($0, RSTART + 1, RLENGTH - 3); calls += k } next }
      /\*  / { if (!done && index($0, fn "(") > 0) { done = 1; n = $0; sub(/^ */, "", n); sub(/ .*/, "", n);
               gsub(",", "", n); printf "%-44s %-12s %12.0f instructions per call (%d calls)\n",
               filter, fn, n / calls, calls } calls = 0; next }
      { calls = 0 }' filter="$1"
}

per_call 'BM_OpdriveBothPasses/20/' 'dravik::OPDRIVE'
per_call 'BM_OpdriveBothPasses/30/' 'dravik::OPDRIVE'
per_call 'BM_OpdriveBothPasses/40/' 'dravik::OPDRIVE'
per_call 'BM_OpdriveGradedMomentum/30/' 'dravik::OPDRIVE'
per_call 'BM_Forces/30/' 'dravik::FORCES'
per_call 'BM_Forces/40/' 'dravik::FORCES'
per_call 'BM_Pivsolve/33/' 'dravik::PIVSOLVE'
if "$exe" --benchmark_list_tests | grep -q BM_NewtonSolveBordered; then
  per_call 'BM_NewtonSolveDense/30/' 'dravik::PIVSOLVE'
  per_call 'BM_NewtonSolveBordered/30/' 'dravik::ARROWSOLVE'
fi
