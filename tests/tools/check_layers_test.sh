#!/bin/sh
# The layer check: a tree whose includes keep the order passes; an include of
# a layer above, an include of the menus from the Python module and a
# source file outside every layer each fail and are named.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
check="$here/../../tools/check-layers"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

mk() { mkdir -p "$(dirname "$tmp/$1")"; printf '%s\n' "$2" >"$tmp/$1"; }
fail() { echo "check_layers_test: $*" >&2; exit 1; }

mk src/numeric/a.h '#pragma once'
mk src/model/b.h '#include "numeric/a.h"'
mk src/io/c.cpp '#include "model/b.h"
#include "format/f.h"'
mk src/format/f.h '#include "numeric/a.h"'
mk src/menus/m.h '#include "plot/p.h"'
mk src/plot/p.h '#include "text/t.h"'
mk src/text/t.h '#include <string>'
mk python/rotor.cpp '#include "io/c.h"'
/usr/bin/python3 "$check" --root "$tmp" >"$tmp/out" || fail "a clean tree fails: $(cat "$tmp/out")"

mk src/io/bad.h '#include "text/t.h"'
if /usr/bin/python3 "$check" --root "$tmp" >"$tmp/out"; then fail "io including text passes"; fi
grep -q 'src/io/bad.h:1: io includes text/t.h' "$tmp/out" || fail "the upward include is not named: $(cat "$tmp/out")"
rm "$tmp/src/io/bad.h"

mk python/bad.cpp '#include "menus/m.h"'
if /usr/bin/python3 "$check" --root "$tmp" >"$tmp/out"; then fail "python including menus passes"; fi
grep -q 'python/bad.cpp:1: the Python module includes menus/m.h' "$tmp/out" || fail "the python include is not named"
rm "$tmp/python/bad.cpp"

mk python/console_program.cpp '#include "app/cli.h"'
/usr/bin/python3 "$check" --root "$tmp" >"$tmp/out" || fail "the console bridge may call the program: $(cat "$tmp/out")"
mk python/other.cpp '#include "app/cli.h"'
if /usr/bin/python3 "$check" --root "$tmp" >"$tmp/out"; then fail "python including app outside the bridge passes"; fi
rm "$tmp/python/other.cpp"

mk src/misc/x.cpp '#include "numeric/a.h"'
if /usr/bin/python3 "$check" --root "$tmp" >"$tmp/out"; then fail "a file outside the layers passes"; fi
grep -q 'src/misc/x.cpp: not in a layer' "$tmp/out" || fail "the stray file is not named"
echo "check_layers_test: ok"
