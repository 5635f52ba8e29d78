"""Overhead of the Python module per operating point, against the same
solves straight through the core.

    make python
    PYTHONPATH=build/python /usr/bin/python3 bench/python_overhead.py

Three timings on the example propeller (30 stations, Potential formulation,
self-deforming wake) at 13 advance ratios: OPDRIVE in a C++ loop inside the
module (no Python, no result), rotor.solve() once per point from Python
(arguments, refusal checks, state kept for a failed solve, the result
snapshot and its Python object), and one solve_many() call over all points.
All three are CPU time of the calling thread (the machine may be busy with
other work, which wall-clock time would count too), the least of several
interleaved rounds.
"""
import os
import sys
import time

import numpy as np

import dravik

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
rows = np.loadtxt(os.path.join(ROOT, "examples", "propeller.arbi"), skiprows=6, max_rows=10)


def rotor():
    return dravik.Rotor.from_stations(blades=2, speed=50, tip_radius=0.9, hub_radius=0.13,
                                      r_over_R=rows[:, 0], c_over_R=rows[:, 1],
                                      beta_deg=rows[:, 2])


lams = np.linspace(0.12, 0.24, 13).astype(np.float32)
repeats = int(sys.argv[1]) if len(sys.argv) > 1 else 5
rounds = int(sys.argv[2]) if len(sys.argv) > 2 else 25
core, single, batch = [], [], []
r = rotor()
for _ in range(rounds):
    core.append(r._time_core_solves(lams, repeats))
    t0 = time.thread_time()
    for _ in range(repeats):
        for lam in lams:
            r.solve(advance_ratio=float(lam))
    single.append((time.thread_time() - t0) / (repeats * len(lams)))
    many = np.tile(lams, repeats)
    t0 = time.thread_time()
    r.solve_many(advance_ratio=many)
    batch.append((time.thread_time() - t0) / len(many))

c, s, b = (min(x) for x in (core, single, batch))
print(f"core OPDRIVE loop (C++)   : {c * 1e6:7.1f} us per point")
print(f"rotor.solve() from Python : {s * 1e6:7.1f} us per point, overhead {100 * (s - c) / c:5.1f} %")
print(f"rotor.solve_many()        : {b * 1e6:7.1f} us per point, overhead {100 * (b - c) / c:5.1f} %")
