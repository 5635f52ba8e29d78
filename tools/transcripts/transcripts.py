#!/usr/bin/python3
"""Records the console output of the example scripts and of the generated
sessions, and compares a recording with one made from another revision.

  transcripts.py --bin build/release/dravik --out DIR [--base REV]

With --base the base revision is checked out into a temporary git worktree,
built (Release) and fed the same sessions; every session whose transcript
differs by a single byte is listed, and the exit status is 1.
"""

import argparse
import concurrent.futures
import difflib
import hashlib
import os
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.abspath(os.path.join(HERE, "..", ".."))
sys.path.insert(0, HERE)
import sessions  # noqa: E402

EXAMPLES = os.path.join(ROOT, "examples")


def read(path):
    with open(path, "rb") as f:
        return f.read()


def fixture_files():
    files = {}
    for name in sorted(os.listdir(EXAMPLES)):
        files[name] = read(os.path.join(EXAMPLES, name))
    for name, text in sessions.EXTRA_FILES.items():
        files[name] = text.encode()
    return files


def all_runs():
    """(name, stdin bytes, files of the working directory) for every run."""
    base = fixture_files()
    example_def = base["dravik.def"].decode()
    runs = []
    for name in sorted(os.listdir(EXAMPLES)):
        if name.endswith((".txt", ".in", ".arbi")):
            runs.append(("example_" + name.replace(".", "_"), base[name], dict(base)))
    for name, text, variant in sessions.all_sessions():
        files = dict(base)
        d = sessions.defaults_text(example_def, variant)
        if d is None:
            del files["dravik.def"]
        else:
            files["dravik.def"] = d.encode()
        runs.append((name, text.encode(), files))
    return runs


def run_one(binary, name, stdin, files):
    with tempfile.TemporaryDirectory(prefix="dravik-tr-") as work:
        for fname, data in files.items():
            with open(os.path.join(work, fname), "wb") as f:
                f.write(data)
        try:
            p = subprocess.run([binary], input=stdin, cwd=work, capture_output=True,
                               timeout=60)
            out, err, rc = p.stdout, p.stderr, str(p.returncode)
        except subprocess.TimeoutExpired as e:
            out, err, rc = e.stdout or b"", e.stderr or b"", "timeout"
        parts = [b"== stdout ==\n", out, b"\n== stderr ==\n", err,
                 b"\n== exit " + rc.encode() + b" ==\n"]
        # Files the session wrote or changed.
        for fname in sorted(os.listdir(work)):
            data = read(os.path.join(work, fname))
            if files.get(fname) != data:
                parts += [b"== file " + fname.encode() + b" ==\n", data, b"\n"]
        return name, b"".join(parts)


def record(binary, out_dir, jobs):
    binary = os.path.abspath(binary)
    if os.path.isdir(out_dir):
        shutil.rmtree(out_dir)
    os.makedirs(out_dir)
    runs = all_runs()
    with concurrent.futures.ThreadPoolExecutor(max_workers=jobs) as pool:
        futures = [pool.submit(run_one, binary, *r) for r in runs]
        for fut in futures:
            name, data = fut.result()
            with open(os.path.join(out_dir, name + ".txt"), "wb") as f:
                f.write(data)
    return len(runs)


def build_base(rev, work_root):
    """Builds the Release binary of `rev`; returns its path (cached by commit)."""
    sha = subprocess.check_output(["git", "-C", ROOT, "rev-parse", "--verify", rev + "^{commit}"],
                                  text=True).strip()
    binary = os.path.join(work_root, "bin-" + sha[:12], "dravik")
    if os.path.exists(binary):
        return sha, binary
    src = os.path.join(work_root, "src-" + sha[:12])
    bld = os.path.join(work_root, "build-" + sha[:12])
    if os.path.exists(src):
        subprocess.run(["git", "-C", ROOT, "worktree", "remove", "--force", src], check=False)
        shutil.rmtree(src, ignore_errors=True)
    subprocess.check_call(["git", "-C", ROOT, "worktree", "add", "--detach", "--quiet", src, sha])
    try:
        gen = ["-G", "Ninja"] if shutil.which("ninja") else []
        subprocess.check_call(["cmake", "-S", src, "-B", bld, *gen, "-DCMAKE_BUILD_TYPE=Release",
                               "-DDRAVIK_TESTS=OFF"], stdout=subprocess.DEVNULL)
        subprocess.check_call(["cmake", "--build", bld, "-j", str(os.cpu_count() or 2)],
                              stdout=subprocess.DEVNULL)
        os.makedirs(os.path.dirname(binary), exist_ok=True)
        shutil.copy2(os.path.join(bld, "dravik"), binary)
    finally:
        subprocess.run(["git", "-C", ROOT, "worktree", "remove", "--force", src], check=False)
        shutil.rmtree(bld, ignore_errors=True)
    return sha, binary


def compare(base_dir, cur_dir):
    names = sorted(set(os.listdir(base_dir)) | set(os.listdir(cur_dir)))
    differ = []
    for n in names:
        a = os.path.join(base_dir, n)
        b = os.path.join(cur_dir, n)
        if not os.path.exists(a) or not os.path.exists(b):
            differ.append(n)
            print(f"  {n}: only in {'current' if not os.path.exists(a) else 'base'}")
            continue
        da, db = read(a), read(b)
        if da == db:
            continue
        differ.append(n)
        la = da.decode(errors="replace").splitlines()
        lb = db.decode(errors="replace").splitlines()
        diff = list(difflib.unified_diff(la, lb, "base", "current", n=1, lineterm=""))
        print(f"  {n}: differs")
        for line in diff[2:12]:
            print("    " + line)
    return differ


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--bin", required=True)
    ap.add_argument("--out", required=True)
    ap.add_argument("--base")
    ap.add_argument("--jobs", type=int, default=os.cpu_count() or 2)
    args = ap.parse_args()

    n = record(args.bin, args.out, args.jobs)
    print(f"transcripts: {n} sessions recorded in {args.out}")
    if not args.base:
        return 0
    work_root = os.path.join(os.path.dirname(os.path.abspath(args.out)), "base")
    sha, binary = build_base(args.base, work_root)
    base_out = os.path.join(work_root, "out-" + sha[:12])
    record(binary, base_out, args.jobs)
    differ = compare(base_out, args.out)
    if differ:
        print(f"transcripts: {len(differ)} of {n} sessions differ from {args.base} ({sha[:12]})")
        return 1
    print(f"transcripts: all {n} sessions byte-identical to {args.base} ({sha[:12]})")
    return 0


if __name__ == "__main__":
    sys.exit(main())
