#!/usr/bin/python3
"""Mutation probe of the test suite: which single-point faults does no test catch?

What it does
    Each entry of FAULTS (faults.py) is one deliberate slip in the physics or
    the numerics: a sign flipped in a Jacobian entry, a term dropped, two
    arguments swapped, a unit slip, a station loop one short, two fields of a
    file read in the wrong order. The probe applies the faults one at a time
    to a scratch copy of the committed tree (HEAD), rebuilds, runs the whole
    suite (the C++ tests, then the Python tests) and sorts each fault into

        caught      some test failed (the first failing C++ test, or the failing Python tests, named)
        timeout     the suite ran past its time limit (a hang: caught)
        SURVIVED    every test passed: no test means this fault
        no-build    the faulty code did not compile: the entry is wrong

    and exits non-zero when a fault survived or an entry no longer fits.

Why it is built this way
    - A fault is a triple (file, original text, replacement). Before anything
      is built, every selected original must occur exactly once in its file;
      when the code has moved on the probe names the stale entries and stops,
      instead of probing something other than what the entry says.
    - The checkout is never touched. The tree of HEAD is exported (git
      archive) into build/mutants/src, where only the files that differ from
      HEAD are replaced (the build stays incremental), and built there in
      build/mutants/build. A fault is written into the
      scratch file and the original is put back in a `finally`, so an
      interrupted run leaves at worst the scratch copy changed, and the next
      run puts it right (the scratch tree is checked against HEAD first).
    - The scratch build compiles the library file by file (no unity units),
      so a fault costs the recompilation of one source file and two links.
      The test units are compiled as `make test` compiles them, so with ccache
      (CCACHE_BASEDIR, set to the checkout's parent when unset) the first
      build mostly hits the cache of the ordinary test build.
    - The suite gets a time limit per fault: by default six times the time
      the unmutated suite took, at least 120 s. The unmutated suite must pass
      before any fault is tried.

Use
    make mutants                          # every fault
    make mutants MUTANTS=name1,name2      # a subset
    /usr/bin/python3 tools/mutants/mutants.py --list
    /usr/bin/python3 tools/mutants/mutants.py --check    # entries only, no build

It is not part of CI: a full run takes about an hour on two cores. Commit
first: the probe tests HEAD, not the working tree. A log per fault is kept in
build/mutants/logs/<name>.log, and the summary in build/mutants/summary.txt.
When you add physics, add a fault of it to faults.py and a test that catches it.
"""

import argparse
import os
import shutil
import subprocess
import sys
import time
from pathlib import Path

# The fault list is imported without writing bytecode next to it: the probe
# leaves the checkout exactly as it found it.
sys.dont_write_bytecode = True
sys.path.insert(0, str(Path(__file__).resolve().parent))
from faults import FAULTS  # noqa: E402

ROOT = Path(__file__).resolve().parents[2]
WORK = ROOT / "build" / "mutants"
SRC = WORK / "src"
BUILD = WORK / "build"
LOGS = WORK / "logs"
STAMP = SRC / ".mutants-head"
PY = "/usr/bin/python3"


def run(cmd, cwd=None, timeout=None, env=None, log=None):
    """Runs cmd; returns (exit code or None on timeout, combined output)."""
    try:
        p = subprocess.run(cmd, cwd=cwd, timeout=timeout, env=env, stdout=subprocess.PIPE,
                           stderr=subprocess.STDOUT, text=True, errors="replace",
                           start_new_session=True)
        out, rc = p.stdout, p.returncode
    except subprocess.TimeoutExpired as e:
        out = e.stdout.decode(errors="replace") if isinstance(e.stdout, bytes) else (e.stdout or "")
        rc = None
    if log is not None:
        with open(log, "a") as f:
            f.write("$ " + " ".join(str(c) for c in cmd) + "\n" + out + "\n")
    return rc, out


def head_commit():
    return subprocess.check_output(["git", "rev-parse", "HEAD"], cwd=ROOT, text=True).strip()


def select(names):
    known = {f["name"]: f for f in FAULTS}
    if len(known) != len(FAULTS):
        sys.exit("mutants: two faults share a name")
    if not names:
        return list(FAULTS)
    wanted = [n.strip() for n in names.split(",") if n.strip()]
    unknown = [n for n in wanted if n not in known]
    if unknown:
        sys.exit("mutants: no fault named " + ", ".join(unknown) + " (see --list)")
    return [known[n] for n in wanted]


def stale_entries(faults, tree):
    """Entries whose original text does not occur exactly once in `tree`."""
    bad = []
    for f in faults:
        path = tree / f["file"]
        if not path.is_file():
            bad.append((f, "file not found"))
            continue
        count = path.read_text().count(f["original"])
        if count != 1:
            bad.append((f, f"original text occurs {count} times"))
        elif f["original"] == f["replacement"]:
            bad.append((f, "replacement equals the original"))
    return bad


def export_head():
    """Exports HEAD into SRC unless it already holds HEAD unchanged."""
    head = head_commit()
    if STAMP.is_file() and STAMP.read_text().strip() == head:
        # Only the files the faults touch can differ from HEAD (a run killed
        # before its `finally`); compare those with the commit.
        files = sorted({f["file"] for f in FAULTS})
        if all((SRC / name).is_file() and (SRC / name).read_bytes() == subprocess.check_output(
                ["git", "show", f"{head}:{name}"], cwd=ROOT) for name in files):
            return head
        print("mutants: the scratch tree differs from HEAD (an interrupted run?); re-exporting")
    # Export into a fresh folder, then bring the scratch tree up to it file by
    # file: unchanged files keep their times, so the build stays incremental.
    fresh = WORK / "export"
    if fresh.exists():
        shutil.rmtree(fresh)
    fresh.mkdir(parents=True)
    archive = subprocess.Popen(["git", "archive", "--format=tar", head], cwd=ROOT,
                               stdout=subprocess.PIPE)
    subprocess.run(["tar", "-x", "-C", str(fresh)], stdin=archive.stdout, check=True)
    if archive.wait() != 0:
        sys.exit("mutants: git archive failed")
    SRC.mkdir(parents=True, exist_ok=True)
    wanted = {p.relative_to(fresh) for p in fresh.rglob("*") if p.is_file()}
    for rel in wanted:
        new, old = fresh / rel, SRC / rel
        if not old.is_file() or old.read_bytes() != new.read_bytes():
            old.parent.mkdir(parents=True, exist_ok=True)
            shutil.copyfile(new, old)
    for old in [p for p in SRC.rglob("*") if p.is_file()]:
        if old != STAMP and old.relative_to(SRC) not in wanted:
            old.unlink()
    shutil.rmtree(fresh)
    STAMP.write_text(head + "\n")
    return head


def configure(env, python):
    cxx = shutil.which("clang++")
    cmd = ["cmake", "-S", str(SRC), "-B", str(BUILD), "-DCMAKE_BUILD_TYPE=RelWithDebInfo",
           "-DDRAVIK_BOUNDS=ON", "-DDRAVIK_WERROR=OFF", "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g0",
           "-DDRAVIK_UNITY=OFF", f"-DDRAVIK_PYTHON={'ON' if python else 'OFF'}"]
    if shutil.which("ninja"):
        cmd += ["-G", "Ninja"]
    if cxx:
        cmd.append(f"-DCMAKE_CXX_COMPILER={cxx}")
    rc, out = run(cmd, env=env)
    if rc != 0:
        sys.exit("mutants: cmake failed\n" + out)


def build(env, jobs, python, log=None):
    targets = ["dravik_tests"] + (["dravik_py"] if python else [])
    return run(["cmake", "--build", str(BUILD), "-j", str(jobs), "--target", *targets], env=env,
               log=log)


def suite(env, timeout, python, log=None):
    """Runs the C++ and Python suites; returns (status, detail)."""
    start = time.monotonic()
    # The C++ suite stops at its first failing test: one is enough to call
    # the fault caught, and a caught fault then costs seconds instead of the
    # whole suite. A surviving fault still runs every test.
    rc, out = run([str(BUILD / "dravik_tests"), "--gtest_brief=1", "--gtest_fail_fast"], cwd=SRC,
                  env=env, timeout=timeout, log=log)
    if rc is None:
        return "timeout", f"C++ suite ran past {timeout:.0f} s"
    if rc != 0:
        failed = sorted({line.split("]", 1)[1].split()[0].rstrip(",") for line in out.splitlines()
                         if line.startswith("[  FAILED  ]") and "." in line.split("]", 1)[1]})
        return "caught", describe(failed, out)
    if python:
        left = max(1.0, timeout - (time.monotonic() - start))
        penv = dict(env, PYTHONPATH=str(BUILD))
        rc, out = run([PY, "-m", "pytest", "-q", "-x", "-p", "no:cacheprovider", "python/tests"],
                      cwd=SRC, env=penv, timeout=left, log=log)
        if rc is None:
            return "timeout", f"Python suite ran past the limit ({timeout:.0f} s in all)"
        if rc != 0:
            failed = [line.split()[1] for line in out.splitlines() if line.startswith("FAILED ")]
            return "caught", "python: " + describe(failed, out)
    return "SURVIVED", ""


def describe(failed, out):
    if not failed:
        tail = [line for line in out.splitlines() if line.strip()][-1:]
        return "suite failed: " + (tail[0][:100] if tail else "no output")
    shown = ", ".join(failed[:3])
    more = f" (+{len(failed) - 3} more)" if len(failed) > 3 else ""
    return f"{len(failed)} failing: {shown}{more}"


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--only", default=os.environ.get("MUTANTS", ""),
                    help="comma-separated fault names (default: all; also $MUTANTS)")
    ap.add_argument("--list", action="store_true", help="list the faults and exit")
    ap.add_argument("--check", action="store_true",
                    help="check that every original text still occurs once, in the checkout")
    ap.add_argument("--jobs", type=int, default=2)
    ap.add_argument("--timeout", type=float, default=0.0,
                    help="suite time limit per fault, s (default: 6x the clean run, >= 120)")
    ap.add_argument("--no-python", action="store_true", help="skip the Python module and tests")
    args = ap.parse_args()

    faults = select(args.only)
    if args.list:
        width = max(len(f["name"]) for f in faults)
        for f in faults:
            print(f"{f['name']:<{width}}  {f['file']}: {f['what']}")
        return 0

    stale = stale_entries(faults, ROOT)
    if stale:
        for f, why in stale:
            print(f"mutants: STALE {f['name']} ({f['file']}): {why}", file=sys.stderr)
        print("mutants: the code has moved on; update these entries in tools/mutants/faults.py",
              file=sys.stderr)
        return 2
    if args.check:
        print(f"mutants: all {len(faults)} entries fit the checkout")
        return 0

    python = not args.no_python
    env = dict(os.environ)
    env.setdefault("CCACHE_BASEDIR", str(ROOT.parent))
    began = time.monotonic()
    head = export_head()
    stale = stale_entries(faults, SRC)
    if stale:  # the checkout has uncommitted edits that HEAD lacks
        for f, why in stale:
            print(f"mutants: STALE at HEAD {f['name']}: {why}", file=sys.stderr)
        return 2
    if LOGS.exists():
        shutil.rmtree(LOGS)
    LOGS.mkdir(parents=True)

    print(f"mutants: {len(faults)} faults on {head[:12]}; building the clean tree ...", flush=True)
    configure(env, python)
    rc, out = build(env, args.jobs, python, log=LOGS / "clean.log")
    if rc != 0:
        sys.exit("mutants: the clean tree does not build; see build/mutants/logs/clean.log")
    t0 = time.monotonic()
    status, detail = suite(env, 3600.0, python, log=LOGS / "clean.log")
    clean_time = time.monotonic() - t0
    if status != "SURVIVED":
        sys.exit(f"mutants: the clean suite does not pass ({detail}); fix that first")
    limit = args.timeout or max(120.0, 6.0 * clean_time)
    print(f"mutants: clean suite passes in {clean_time:.0f} s; limit per fault {limit:.0f} s",
          flush=True)

    results = []
    for k, f in enumerate(faults, 1):
        path = SRC / f["file"]
        original = path.read_text()
        log = LOGS / f"{f['name']}.log"
        t0 = time.monotonic()
        try:
            path.write_text(original.replace(f["original"], f["replacement"], 1))
            rc, _ = build(env, args.jobs, python, log=log)
            if rc != 0:
                status, detail = "no-build", "the faulty code does not compile"
            else:
                status, detail = suite(env, limit, python, log=log)
        finally:
            path.write_text(original)
        took = time.monotonic() - t0
        results.append((f, status, detail, took))
        print(f"[{k:2}/{len(faults)}] {f['name']:<28} {status:<8} {took:5.0f} s  {detail}",
              flush=True)

    # The scratch tree holds HEAD again; rebuild it so that the next run
    # starts from a clean, current build.
    build(env, args.jobs, python, log=LOGS / "clean.log")

    lines = [f"Mutation probe of {head[:12]}: {len(faults)} faults, "
             f"{(time.monotonic() - began) / 60:.0f} min"]
    for f, status, detail, took in results:
        lines.append(f"  {f['name']:<28} {status:<8} {detail}")
    survived = [f["name"] for f, status, _, _ in results if status == "SURVIVED"]
    broken = [f["name"] for f, status, _, _ in results if status == "no-build"]
    if survived:
        lines.append("SURVIVED (no test catches them): " + ", ".join(survived))
    if broken:
        lines.append("entries that do not compile: " + ", ".join(broken))
    if not survived and not broken:
        lines.append("every fault was caught")
    text = "\n".join(lines)
    (WORK / "summary.txt").write_text(text + "\n")
    print("\n" + text)
    return 1 if survived or broken else 0


if __name__ == "__main__":
    sys.exit(main())
