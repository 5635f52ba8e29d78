#!/usr/bin/env bash
# Start-up and command-loop figures of the program (run after `make build`):
#  - median wall time of a whole run that quits at the first prompt (start-up,
#    banner, command list, one prompt), over 101 runs, beside the same
#    pipeline running /bin/true (process creation and the shell's own cost);
#  - wall time of a piped script of 10,000 top-level words (valid, invalid, "?").
set -euo pipefail
exe=${1:-build/release/dravik}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
exe=$(realpath "$exe")
cd "$tmp"

# Median wall time of `echo QUIT | cmd` over 101 runs, in microseconds.
median_run() {
  local times=()
  for _ in $(seq 101); do
    local t0 t1
    t0=$(date +%s%N)
    echo QUIT | "$@" >/dev/null
    t1=$(date +%s%N)
    times+=($(((t1 - t0) / 1000)))
  done
  printf '%s\n' "${times[@]}" | sort -n | sed -n 51p
}
base=$(median_run /bin/true)
run=$(median_run "$exe")
echo "start to first prompt and QUIT: median ${run} us; the same pipeline with /bin/true: ${base} us;"
echo "  the program's own share: $((run - base)) us"

for k in $(seq 2500); do printf 'VSOU\n340\nxyz\n?\n'; done > words.txt
echo QUIT >> words.txt
t0=$(date +%s%N)
"$exe" < words.txt >/dev/null
t1=$(date +%s%N)
echo "10,000-word script: $(( (t1 - t0) / 1000000 )) ms"
