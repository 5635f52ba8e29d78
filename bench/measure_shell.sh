#!/usr/bin/env bash
# Start-up and command-loop figures of the program (run after `make build`):
#  - median wall time of a whole run that quits at the first prompt (start-up,
#    banner, command list, one prompt), over 101 runs;
#  - wall time of a piped script of 10,000 top-level words (valid, invalid, "?").
set -euo pipefail
exe=${1:-build/release/dravik}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
exe=$(realpath "$exe")
cd "$tmp"

times=()
for _ in $(seq 101); do
  t0=$(date +%s%N)
  echo QUIT | "$exe" >/dev/null
  t1=$(date +%s%N)
  times+=($(( (t1 - t0) / 1000 )))
done
median=$(printf '%s\n' "${times[@]}" | sort -n | sed -n 51p)
echo "start to first prompt (whole run quitting there): median ${median} us"

for k in $(seq 2500); do printf 'VSOU\n340\nxyz\n?\n'; done > words.txt
echo QUIT >> words.txt
t0=$(date +%s%N)
"$exe" < words.txt >/dev/null
t1=$(date +%s%N)
echo "10,000-word script: $(( (t1 - t0) / 1000000 )) ms"
