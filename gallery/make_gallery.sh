#!/usr/bin/env bash
# Redraws the plot gallery shown in README.md: runs the example script that
# draws every kind of plot and keeps one page of each kind here, named by
# plot (aero-polar.svg, oper-sweep.svg, ...).
set -euo pipefail
cd "$(dirname "$0")/.."
exe=${DRAVIK:-./build/release/dravik}
[ -x "$exe" ] || make build
pages=$(mktemp -d)
trap 'rm -rf "$pages"' EXIT
"$exe" --plots "$pages" examples/plots.txt >/dev/null
for page in "$pages"/*.svg; do
  name=$(basename "$page")
  cp "$page" "gallery/${name#*-}"
done
ls gallery/*.svg
