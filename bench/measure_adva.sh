#!/usr/bin/env bash
# A console ADVA as a whole process step (run after `make build`): the
# example propeller defined by ARBI, then 50 ADVA commands (solve and
# report), against the same session without them. Prints the wall time and
# the instructions (callgrind) of one ADVA: the difference of the two
# sessions divided by 50. Time is the median of 11 runs of each.
#
#   bench/measure_adva.sh [build/release/dravik]
set -euo pipefail
exe=$(realpath "${1:-build/release/dravik}")
here=$(cd "$(dirname "$0")/.." && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
cd "$tmp"

{ cat "$here/examples/propeller.arbi"; printf 'OPER\n'; } > base.txt
cp base.txt adva.txt
for k in $(seq 25); do printf 'ADVA\n0.16\nADVA\n0.17\n'; done >> adva.txt
printf '\nQUIT\n' >> base.txt
printf '\nQUIT\n' >> adva.txt

median_us() {
  local times=()
  for _ in $(seq 11); do
    local t0 t1
    t0=$(date +%s%N)
    "$exe" < "$1" > /dev/null
    t1=$(date +%s%N)
    times+=($(((t1 - t0) / 1000)))
  done
  printf '%s\n' "${times[@]}" | sort -n | sed -n 6p
}
instructions() {
  valgrind --tool=callgrind --callgrind-out-file="$tmp/cg.out" "$exe" < "$1" > /dev/null 2> "$tmp/vg.txt"
  sed -n 's/.*Collected : \([0-9]*\).*/\1/p' "$tmp/vg.txt"
}
tb=$(median_us base.txt)
ta=$(median_us adva.txt)
ib=$(instructions base.txt)
ia=$(instructions adva.txt)
echo "one console ADVA (solve and report): $(((ta - tb) / 50)) us, $(((ia - ib) / 50)) instructions"
