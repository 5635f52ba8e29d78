"""Design-space sweep of propellers on a Dask cluster.

Every point of a grid (blade count, tip radius, rpm, design lift coefficient)
is designed for the cruise thrust at the cruise speed (minimum induced loss),
then analysed off-design: the climb thrust at the climb speed, same rpm, with
the cruise power plus a margin (constant-speed propeller). The results of all
rotors are collected into one table, and the most efficient designs that keep
the helical tip Mach number and reach the climb thrust are printed.

    make python
    PYTHONPATH=build/python /usr/bin/python3 examples/sweep.py               # LocalCluster, 2 workers
    PYTHONPATH=build/python /usr/bin/python3 examples/sweep.py --workers 1
    PYTHONPATH=build/python /usr/bin/python3 examples/sweep.py --scheduler tcp://host:8786

With --scheduler the same script runs unchanged on a running cluster; each
worker needs the module on its PYTHONPATH (build it there with `make python`,
or put the built dravik*.so on a shared path).
"""
import argparse
import itertools
import os
import time

import numpy as np

import dravik

# The design condition and the off-design check (SI units).
CRUISE_SPEED = 50.0      # m/s
CRUISE_THRUST = 800.0    # N
CLIMB_SPEED = 30.0       # m/s
CLIMB_POWER_MARGIN = 1.2  # climb power / cruise power
MAX_TIP_MACH = 0.85

COLUMNS = [("blades", "i4"), ("radius", "f4"), ("rpm", "f4"), ("design_cl", "f4"),
           ("converged", "?"), ("power", "f4"), ("efficiency", "f4"), ("tip_mach", "f4"),
           ("max_chord", "f4"), ("climb_thrust", "f4"), ("climb_efficiency", "f4")]


def grid(size=None, blades=(2, 3, 4, 5), radius=None, rpm=None, design_cl=None):
    """The grid of design points: blades x tip radius x rpm x design CL. With
    `size`, about that many points spread evenly over it (quick runs, tests)."""
    radius = np.linspace(0.6, 1.2, 13) if radius is None else radius
    rpm = np.linspace(1600.0, 3200.0, 17) if rpm is None else rpm
    design_cl = np.linspace(0.3, 0.8, 6) if design_cl is None else design_cl
    points = [(int(b), float(r), float(n), float(c))
              for b, r, n, c in itertools.product(blades, radius, rpm, design_cl)]
    if size is not None and size < len(points):
        pick = np.unique(np.linspace(0, len(points) - 1, size).round().astype(int))
        points = [points[k] for k in pick]
    return points


def evaluate(point):
    """Designs and analyses one rotor; one row of the table."""
    blades, radius, rpm, cl = point
    rotor = dravik.Rotor()
    row = dict(blades=blades, radius=radius, rpm=rpm, design_cl=cl, converged=False,
               power=np.nan, efficiency=np.nan, tip_mach=np.nan, max_chord=np.nan,
               climb_thrust=np.nan, climb_efficiency=np.nan)
    try:
        res = rotor.design(blades=blades, tip_radius=radius, hub_radius=0.12 * radius,
                           speed=CRUISE_SPEED, rpm=rpm, tip_cl=cl, hub_cl=cl + 0.1,
                           thrust=CRUISE_THRUST)
    except ValueError:          # a design point the design refuses
        return row
    if not res.converged:
        return row
    tip_speed = rpm * np.pi / 30.0 * radius
    row.update(converged=True, power=res.power, efficiency=res.efficiency,
               tip_mach=float(np.hypot(CRUISE_SPEED, tip_speed) / res.speed_of_sound),
               max_chord=float(np.max(res.c_over_R)) * radius)
    climb = rotor.solve(speed=CLIMB_SPEED, power=CLIMB_POWER_MARGIN * res.power, rpm=rpm)
    if climb.converged:
        row.update(climb_thrust=climb.thrust, climb_efficiency=climb.efficiency)
    return row


def evaluate_batch(points):
    """Rows of a batch of points: one task per batch keeps the scheduler's
    cost per rotor small."""
    return [evaluate(p) for p in points]


def table(rows):
    """The rows as one numpy structured array."""
    return np.array([tuple(r[name] for name, _ in COLUMNS) for r in rows], dtype=COLUMNS)


def run_serial(points):
    return table(evaluate_batch(points))


def run_dask(points, client, batch=25):
    chunks = [points[k:k + batch] for k in range(0, len(points), batch)]
    futures = client.map(evaluate_batch, chunks, pure=False)
    return table([row for rows in client.gather(futures) for row in rows])


def best(t, count=10):
    ok = t[t["converged"] & (t["tip_mach"] < MAX_TIP_MACH)
           & (t["climb_thrust"] >= CRUISE_THRUST)]
    return ok[np.argsort(-ok["efficiency"], kind="stable")][:count]


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--scheduler", help="address of a running Dask scheduler")
    ap.add_argument("--workers", type=int, default=2, help="LocalCluster worker processes")
    ap.add_argument("--size", type=int, help="about this many rotors (default: the full grid)")
    ap.add_argument("--batch", type=int, default=25, help="rotors per task")
    ap.add_argument("--csv", help="write the whole table to this file")
    args = ap.parse_args()

    from dask.distributed import Client, LocalCluster

    points = grid(args.size)
    if args.scheduler:
        client, cluster = Client(args.scheduler), None
    else:
        # Worker processes find the module where this process found it.
        path = os.path.dirname(os.path.abspath(dravik.__file__))
        os.environ["PYTHONPATH"] = os.pathsep.join(
            [path] + [p for p in os.environ.get("PYTHONPATH", "").split(os.pathsep) if p])
        cluster = LocalCluster(n_workers=args.workers, threads_per_worker=1, processes=True,
                               dashboard_address=None)
        client = Client(cluster)
    try:
        client.wait_for_workers(1)
        workers = len(client.scheduler_info()["workers"])
        start = time.perf_counter()
        t = run_dask(points, client, args.batch)
        took = time.perf_counter() - start
    finally:
        client.close()
        if cluster is not None:
            cluster.close()

    print(f"{len(t)} rotors on {workers} worker(s) in {took:.2f} s: "
          f"{len(t) / took:.0f} rotors/s ({int(t['converged'].sum())} designs converged)")
    if args.csv:
        np.savetxt(args.csv, t, delimiter=",", header=",".join(n for n, _ in COLUMNS),
                   fmt=["%d", "%.4f", "%.1f", "%.3f", "%d"] + ["%.6g"] * 6, comments="")
    print(f"\nBest designs for {CRUISE_THRUST:.0f} N at {CRUISE_SPEED:.0f} m/s "
          f"(tip Mach < {MAX_TIP_MACH}, climb thrust >= {CRUISE_THRUST:.0f} N "
          f"at {CLIMB_SPEED:.0f} m/s):")
    print("  B  R(m)    rpm   CL  power(W)   eff  tipM  chord(m)  climb T(N)")
    for r in best(t):
        print(f"{r['blades']:3d} {r['radius']:5.3f} {r['rpm']:6.0f} {r['design_cl']:4.2f} "
              f"{r['power']:9.0f} {r['efficiency']:5.3f} {r['tip_mach']:5.3f} "
              f"{r['max_chord']:8.3f} {r['climb_thrust']:11.1f}")


if __name__ == "__main__":
    main()
