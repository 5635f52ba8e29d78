#!/usr/bin/python3
"""Wall time of JMAP on one and on two threads, as whole program runs.

Run after `make build`:  /usr/bin/python3 bench/measure_map_threads.py [program]

The session of examples/jmap_session.txt (a 10-station blade, ADVA, a 7 x 10
map) is run as it stands, with its map repeated 30 times in one run, and with
its map widened to 71 x 61 points. Each run is timed from process start to
exit; a run of the same session without its map gives the time before the map,
which is subtracted, so the ratio is the map's own. One-thread and two-thread
runs are interleaved and the medians taken, which keeps a machine whose load
drifts from favouring either.
"""
import glob
import os
import statistics
import subprocess
import sys
import tempfile
import time
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
EXE = Path(sys.argv[1] if len(sys.argv) > 1 else ROOT / "build/release/dravik").resolve()


def sessions():
    lines = (ROOT / "examples/jmap_session.txt").read_text().split("\n")
    at = lines.index("JMAP")
    jmap = lines[at:at + 8]  # the command, six range values and the dump file
    head, tail = lines[:at], lines[at + 8:]
    wide = [jmap[0], "0.3", "2.4", "0.03", "0.01", "0.25", "0.004", jmap[7]]
    return {
        "no map": (head + ["QUIT", ""], 41),
        "7 x 10 map": (head + jmap + tail, 41),
        "7 x 10 map, 30 times in one run": (head + jmap * 30 + tail, 5),
        "71 x 61 map": (head + wide + tail, 5),
    }


def run(script, threads):
    for old in glob.glob("*.map"):
        os.remove(old)
    start = time.perf_counter()
    subprocess.run([str(EXE), "--threads", str(threads), script], stdout=subprocess.DEVNULL,
                   check=True)
    return time.perf_counter() - start


def main():
    os.chdir(tempfile.mkdtemp())
    medians = {}
    for name, (lines, repeats) in sessions().items():
        Path("s.txt").write_text("\n".join(lines))
        times = {1: [], 2: []}
        for _ in range(repeats):
            for threads in (1, 2):
                times[threads].append(run("s.txt", threads))
        medians[name] = {t: statistics.median(v) for t, v in times.items()}
    before = medians.pop("no map")
    print(f"load average {os.getloadavg()[0]:.2f}; before the map {before[1] * 1e3:.1f} ms")
    for name, m in medians.items():
        serial, two = m[1] - before[1], m[2] - before[2]
        print(f"{name:34s} one thread {serial * 1e3:8.1f} ms  two {two * 1e3:8.1f} ms"
              f"  ratio {two / serial:.2f}")


if __name__ == "__main__":
    main()
