"""Blade twist optimisation with exact gradients (SLSQP and the adjoint).

A propeller is designed for minimum induced loss (DESI) at a cruise point:
thrust, rpm and flight speed given. Its chords are then kept, and the blade
angle of every station is optimised for the highest efficiency at the same
thrust, rpm and speed, by scipy's SLSQP with the derivatives of
Rotor.sensitivities(). Each operating point is solved for its thrust at its
rpm, so the solve finds the collective pitch and the optimiser shapes the
twist. With a drag-free section the best loading is the minimum-induced-loss
one, so the optimum must reproduce the DESI design: the same efficiency
(within 0.2 %), the same circulation at every station (within 2 % of the
peak circulation).

A second run optimises the twist for two points at once, cruise and climb
(a constant-speed propeller: the pitch is set at each point), with a real
section and weighted efficiencies; it beats the single-point optimum at the
weighted sum.

    make python
    PYTHONPATH=build/python /usr/bin/python3 examples/optimize_blade.py
    PYTHONPATH=build/python /usr/bin/python3 examples/optimize_blade.py --two-point

The blade is given to the rotor as a table at the stations' own radii
(Sensitivities.r_over_R), so each input point is one station and the
station derivatives are those of the inputs (see README, "Sensitivities").
Both the design and the analyses use the Graded Momentum formulation.
"""
import argparse
import sys

import numpy as np
from scipy.optimize import minimize

import dravik

# The rotor and its operating points (SI units).
BLADES = 2
TIP_RADIUS = 0.9        # m
HUB_RADIUS = 0.12       # m
DESIGN_CL = 0.5
CRUISE = {"speed": 50.0, "rpm": 2400.0, "thrust": 500.0}
CLIMB = {"speed": 30.0, "rpm": 2600.0, "thrust": 900.0}
# The optimiser sees the relative efficiency change times this factor: the
# optimum is flat, and SLSQP stops on changes of its objective below ftol.
OBJECTIVE_SCALE = 1.0e4


class Blade:
    """A rotor whose blade angles are the optimisation variables: chords and
    station radii fixed; one solve and one set of sensitivities per
    operating point, remembered for the twist last seen."""

    def __init__(self, rotor, r_over_R, c_over_R, points):
        self.rotor = rotor
        self.r = np.asarray(r_over_R, dtype=float)
        self.c = np.asarray(c_over_R, dtype=float)
        self.points = points
        self.beta = None
        self.values = None
        self.solves = 0

    def evaluate(self, beta_deg):
        """(result, sensitivities) of every point for this twist."""
        beta_deg = np.asarray(beta_deg, dtype=float)
        if self.beta is not None and np.array_equal(beta_deg, self.beta):
            return self.values
        values = []
        for p in self.points:
            self.rotor.set_stations(blades=BLADES, tip_radius=TIP_RADIUS, hub_radius=HUB_RADIUS,
                                    r_over_R=self.r, c_over_R=self.c, beta_deg=beta_deg,
                                    speed=p["speed"])
            result = self.rotor.solve(thrust=p["thrust"], rpm=p["rpm"], fix="rpm")
            self.solves += 1
            if not result.converged:
                raise RuntimeError("operating point did not converge: " +
                                   "; ".join(result.messages))
            values.append((result, self.rotor.sensitivities()))
        self.beta = beta_deg.copy()
        self.values = values
        return values


def new_rotor(drag_free):
    """A rotor with the default fluid and section, without drag if asked."""
    rotor = dravik.Rotor()
    rotor.set_options(formulation="graded_momentum")
    if drag_free:
        rotor.set_section(cd_min=0.0, dcd_dcl2=0.0)
    return rotor


def design(rotor, point=CRUISE):
    """The minimum-induced-loss design for the point; its result."""
    result = rotor.design(blades=BLADES, tip_radius=TIP_RADIUS, hub_radius=HUB_RADIUS,
                          speed=point["speed"], rpm=point["rpm"], thrust=point["thrust"],
                          tip_cl=DESIGN_CL, hub_cl=DESIGN_CL)
    if not result.converged:
        raise RuntimeError("design did not converge: " + "; ".join(result.messages))
    return result


def optimise(blade, start_deg, weights):
    """The twist of the highest weighted efficiency sum_k w_k eta_k, each
    point at its thrust and rpm, over every station's blade angle (within
    10 degrees of the start). Function and gradient come from the same
    solves and sensitivities."""
    eta0 = [res.efficiency for res, _ in blade.evaluate(start_deg)]

    def objective(beta):
        return -OBJECTIVE_SCALE * sum(w * (res.efficiency / e - 1.0) for w, e, (res, _) in
                                      zip(weights, eta0, blade.evaluate(beta)))

    def gradient(beta):
        return -OBJECTIVE_SCALE * sum(w * np.asarray(sens.d_efficiency_d_beta_deg, dtype=float) / e
                                      for w, e, (_, sens) in
                                      zip(weights, eta0, blade.evaluate(beta)))

    result = minimize(objective, start_deg, jac=gradient, method="SLSQP",
                      bounds=[(b - 10.0, b + 10.0) for b in start_deg],
                      options={"ftol": 1e-12, "maxiter": 300})
    blade.evaluate(result.x)
    return result


def single_point(twist_error_deg=3.0):
    """The drag-free cruise optimum against the DESI design, from the
    design's twist with a linear error of `twist_error_deg` from hub to tip:
    efficiencies, circulations and the SLSQP result."""
    rotor = new_rotor(drag_free=True)
    des = design(rotor)
    r = np.asarray(des.r_over_R, dtype=float)
    blade = Blade(rotor, r, des.c_over_R, [CRUISE])
    start = np.asarray(des.beta_deg, dtype=float) + twist_error_deg * (r - 0.6) / 0.4
    opt = optimise(blade, start, [1.0])
    res, _ = blade.values[0]
    return {"efficiency": res.efficiency, "circulation": np.asarray(res.circulation),
            "design_efficiency": des.efficiency,
            "design_circulation": np.asarray(des.circulation), "r_over_R": r,
            "thrust": res.thrust, "optimizer": opt, "solves": blade.solves}


def two_point(weights=(0.5, 0.5)):
    """Cruise and climb with a real section: the single-point (cruise)
    optimum and the weighted two-point optimum, each evaluated at both."""
    rotor = new_rotor(drag_free=False)
    des = design(rotor)
    r = np.asarray(des.r_over_R, dtype=float)
    start = np.asarray(des.beta_deg, dtype=float)
    cruise_only = Blade(rotor, r, des.c_over_R, [CRUISE])
    optimise(cruise_only, start, [1.0])
    both = Blade(rotor, r, des.c_over_R, [CRUISE, CLIMB])
    cruise_at_both = [res for res, _ in both.evaluate(cruise_only.beta)]
    opt = optimise(both, cruise_only.beta, list(weights))
    return {"cruise_only": cruise_only.beta, "cruise_only_results": cruise_at_both,
            "both": both, "optimizer": opt, "weights": weights, "r_over_R": r,
            "solves": cruise_only.solves + both.solves}


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--two-point", action="store_true",
                        help="optimise for cruise and climb together (with drag)")
    args = parser.parse_args(argv)
    if args.two_point:
        out = two_point()
        w = out["weights"]
        both = [res for res, _ in out["both"].values]
        single = out["cruise_only_results"]
        print(f"SLSQP: {out['optimizer'].message} after {out['optimizer'].nit} iterations; "
              f"{out['solves']} solves with sensitivities in all")
        print("twist         cruise eff.  climb eff.  weighted "
              f"({w[0]:.2f} cruise + {w[1]:.2f} climb)")
        for name, (c, k) in (("cruise-only", single), ("two-point", both)):
            print(f"{name:12s} {c.efficiency:11.4f} {k.efficiency:11.4f} "
                  f"{w[0] * c.efficiency + w[1] * k.efficiency:9.4f}")
        print("  r/R   beta two-point - cruise-only (deg, collective pitch of cruise removed)")
        shift = both[0].beta_deg - single[0].beta_deg
        for k in range(0, len(out["r_over_R"]), 3):
            print(f"  {out['r_over_R'][k]:.3f} {shift[k] - shift.mean():10.3f}")
        return 0

    out = single_point()
    gam, gam_des = out["circulation"], out["design_circulation"]
    worst = np.max(np.abs(gam - gam_des)) / np.max(np.abs(gam_des))
    print(f"SLSQP: {out['optimizer'].message} after {out['optimizer'].nit} iterations, "
          f"{out['solves']} solves with sensitivities")
    print(f"thrust {out['thrust']:.2f} N (prescribed {CRUISE['thrust']:.2f} N)")
    print("  r/R    circulation optimum   circulation DESI")
    for k in range(0, len(gam), 3):
        print(f"  {out['r_over_R'][k]:.3f} {gam[k]:18.5f} {gam_des[k]:18.5f}")
    print(f"largest circulation difference {100.0 * worst:.2f} % of the peak")
    eta, eta_des = out["efficiency"], out["design_efficiency"]
    print(f"optimum efficiency {eta:.4f}, minimum-induced-loss design {eta_des:.4f}, "
          f"difference {100.0 * (eta - eta_des) / eta_des:.2f} %")
    return 0


if __name__ == "__main__":
    sys.exit(main())
