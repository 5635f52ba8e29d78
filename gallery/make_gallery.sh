#!/usr/bin/env bash
# Redraws the plot gallery shown in README.md: runs the example script that
# draws every kind of plot and keeps one page of each kind here, named by
# plot (aero-polar.svg, oper-sweep.svg, ...). The script runs in a scratch
# folder, so the files it writes besides the pages (the map dump) stay out
# of the repository.
set -euo pipefail
cd "$(dirname "$0")/.."
repo=$PWD
exe=${DRAVIK:-./build/release/dravik}
[ -x "$exe" ] || make build
exe=$(realpath "$exe")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/examples"
cp examples/slipstream.dat examples/propeller.str "$work/examples/"
(cd "$work" && "$exe" --plots pages "$repo/examples/plots.txt" >/dev/null)
for page in "$work"/pages/*.svg; do
  name=$(basename "$page")
  cp "$page" "gallery/${name#*-}"
done
ls gallery/*.svg
