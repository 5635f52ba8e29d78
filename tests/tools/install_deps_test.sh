#!/usr/bin/env bash
# The dependency installer's decision, with a fake package query: nothing is
# run when every package is present, and one install line names exactly the
# missing ones. Runs as part of `make test`.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
script="$here/../../tools/install-deps"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0

# A package query that answers "installed" for every name except those listed
# in $scratch/missing.
cat >"$scratch/query" <<'Q'
#!/usr/bin/env bash
! grep -qx "$1" "$(dirname "$0")/missing"
Q
chmod +x "$scratch/query"

check() {  # name, missing packages (one per line), groups, expected output
  local name=$1 missing=$2 groups=$3 expected=$4 out
  printf '%s' "$missing" >"$scratch/missing"
  out=$(DRAVIK_PKG_QUERY="$scratch/query" DRAVIK_DEPS_DRY_RUN=1 "$script" $groups 2>/dev/null)
  if [ "$out" != "$expected" ]; then
    echo "FAILED install-deps: $name"
    echo "  expected: $(printf '%q' "$expected")"
    echo "  got:      $(printf '%q' "$out")"
    failures=$((failures + 1))
  fi
}

sudo_prefix=""
[ "$(id -u)" -eq 0 ] || sudo_prefix="sudo "
update="${sudo_prefix}apt-get update -qq"

if [ "$(id -u)" -eq 0 ] || (command -v sudo >/dev/null && sudo -n true 2>/dev/null); then
  check "nothing missing" "" "test" ""
  check "program libraries missing" $'libcli11-dev\nlibedit-dev\n' "run" \
    "$update"$'\n'"${sudo_prefix}apt-get install -y -qq libcli11-dev libedit-dev"
  check "a test package is not wanted by run" $'libgtest-dev\n' "run" ""
  check "a test package is wanted by test" $'libgtest-dev\npython3-numpy\n' "test" \
    "$update"$'\n'"${sudo_prefix}apt-get install -y -qq libgtest-dev python3-numpy"
  check "groups share a package once" $'cmake\n' "run python" \
    "$update"$'\n'"${sudo_prefix}apt-get install -y -qq cmake"
fi

# Without root and without password-less sudo it names the line to run and fails.
if [ "$(id -u)" -ne 0 ] && ! (command -v sudo >/dev/null && sudo -n true 2>/dev/null); then
  printf 'libedit-dev\n' >"$scratch/missing"
  out=$(DRAVIK_PKG_QUERY="$scratch/query" "$script" run 2>&1) && status=0 || status=$?
  [ "$status" -eq 1 ] && grep -qx '  sudo apt-get install -y libedit-dev' <<<"$out" ||
    { echo "FAILED install-deps: refusal without root"; failures=$((failures + 1)); }
fi

# An unknown group is a usage error, not an install.
DRAVIK_PKG_QUERY="$scratch/query" DRAVIK_DEPS_DRY_RUN=1 "$script" tests >/dev/null 2>&1
[ $? -eq 2 ] || { echo "FAILED install-deps: unknown group accepted"; failures=$((failures + 1)); }

[ "$failures" -eq 0 ] || exit 1
