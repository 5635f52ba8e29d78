"""Rotor.sensitivities(): units and holding of the Python derivatives against
central differences of Python solves, the refusals, and the blade
optimisation example (the drag-free optimum against the DESI design)."""
import re
import sys

import numpy as np
import pytest

import dravik
from conftest import EXAMPLES, propeller

sys.path.insert(0, EXAMPLES)

RPM = 2400.0
SPEED = 50.0


def on_station_table(rotor):
    """The rotor's blade given again as a table at its own station radii, so
    that each input point is one station; the result of a solve at RPM."""
    res = rotor.solve(rpm=RPM)
    assert res.converged
    return (np.asarray(res.r_over_R, dtype=float), np.asarray(res.c_over_R, dtype=float),
            np.asarray(res.beta_deg, dtype=float))


def solve_table(r, c, beta, speed=SPEED, **solve):
    rotor = dravik.Rotor.from_stations(blades=2, tip_radius=0.9, hub_radius=0.13, r_over_R=r,
                                       c_over_R=c, beta_deg=beta, speed=speed)
    res = rotor.solve(**solve)
    assert res.converged, res.messages
    return rotor, res


@pytest.mark.parametrize("solve", [dict(rpm=RPM), dict(thrust=600.0, rpm=RPM, fix="rpm"),
                                   dict(power=30000.0, fix="pitch")],
                         ids=["rpm", "thrust_fixed_rpm", "power_fixed_pitch"])
def test_station_derivatives_are_per_degree_and_per_metre(solve):
    r, c, beta = on_station_table(propeller())
    rotor, res = solve_table(r, c, beta, **solve)
    sens = rotor.sensitivities()
    np.testing.assert_allclose(sens.r_over_R, r, rtol=1e-6)
    assert sens.thrust == pytest.approx(res.thrust, rel=1e-6)
    assert sens.efficiency == pytest.approx(res.efficiency, rel=1e-6)
    # A prescribed load has no derivative; the found pitch or rpm neither.
    if "thrust" in solve:
        assert np.all(sens.d_thrust_d_beta_deg == 0.0)
        assert not sens.pitch_is_input and sens.d_power_d_pitch_deg == 0.0
    if "power" in solve:
        assert not sens.rpm_is_input and sens.d_thrust_d_rpm == 0.0
    for k in (4, 15, 27):
        for name, step in (("beta_deg", 0.2), ("chord", 0.002)):
            plus, minus = beta.copy(), beta.copy()
            cp, cm = c.copy(), c.copy()
            if name == "beta_deg":
                plus[k] += step
                minus[k] -= step
            else:
                cp[k] += step / 0.9
                cm[k] -= step / 0.9
            _, hi = solve_table(r, cp, plus, **solve)
            _, lo = solve_table(r, cm, minus, **solve)
            for out in ("thrust", "torque", "power", "efficiency"):
                row = np.asarray(getattr(sens, f"d_{out}_d_{name}"))
                fd = (getattr(hi, out) - getattr(lo, out)) / (2 * step)
                # 1 % of the row's largest entry, plus the rounding of the
                # difference of two single-precision outputs (a prescribed
                # load has a zero derivative that shows only as that).
                lim = 0.01 * np.max(np.abs(row)) + 16 * 6e-8 * abs(getattr(res, out)) / step
                assert row[k] == pytest.approx(fd, abs=lim), (out, name, k)


def test_speed_and_rpm_derivatives_hold_the_other():
    r, c, beta = on_station_table(propeller())
    rotor, res = solve_table(r, c, beta, rpm=RPM)
    sens = rotor.sensitivities()
    # Small steps: the efficiency curves strongly with speed and rpm.
    for name, h in (("rpm", 5.0), ("speed", 0.1)):
        args = {"rpm": RPM, "speed": SPEED}
        args[name] += h
        _, hi = solve_table(r, c, beta, speed=args["speed"], rpm=args["rpm"])
        args[name] -= 2 * h
        _, lo = solve_table(r, c, beta, speed=args["speed"], rpm=args["rpm"])
        for out in ("thrust", "power", "efficiency"):
            fd = (getattr(hi, out) - getattr(lo, out)) / (2 * h)
            assert getattr(sens, f"d_{out}_d_{name}") == pytest.approx(fd, rel=0.01), (out, name)


def test_refused_without_a_converged_operating_point():
    rotor = propeller()
    with pytest.raises(ValueError, match="No converged operating point: solve one first"):
        rotor.sensitivities()
    rotor.design(blades=2, tip_radius=0.9, hub_radius=0.13, speed=SPEED, rpm=RPM,
                 thrust=500.0, tip_cl=0.5, hub_cl=0.5)
    with pytest.raises(ValueError, match="The solution is a design"):
        rotor.sensitivities()
    assert rotor.solve(rpm=RPM).converged
    assert rotor.sensitivities().d_thrust_d_rpm > 0.0


def test_drag_free_optimum_reproduces_the_minimum_induced_loss_design(capsys):
    import optimize_blade
    out = optimize_blade.single_point()
    assert out["optimizer"].success
    assert out["thrust"] == pytest.approx(optimize_blade.CRUISE["thrust"], rel=1e-4)
    eta, eta_des = out["efficiency"], out["design_efficiency"]
    assert abs(eta - eta_des) <= 0.002 * eta_des
    gam, gam_des = out["circulation"], out["design_circulation"]
    assert np.max(np.abs(gam - gam_des)) <= 0.02 * np.max(np.abs(gam_des))
    # The start was 3 degrees of twist away: the optimiser did the work.
    assert out["solves"] > 5

    assert optimize_blade.main([]) == 0
    last = capsys.readouterr().out.rstrip("\n").split("\n")[-1]
    assert re.fullmatch(r"optimum efficiency 0\.\d{4}, minimum-induced-loss design 0\.\d{4}, "
                        r"difference -?\d\.\d\d %", last), last


def test_two_point_twist_beats_the_cruise_optimum_on_the_weighted_efficiency():
    import optimize_blade
    out = optimize_blade.two_point()
    assert out["optimizer"].success
    w = out["weights"]
    both = [res for res, _ in out["both"].values]
    single = out["cruise_only_results"]
    for res, point in zip(both, (optimize_blade.CRUISE, optimize_blade.CLIMB)):
        assert res.thrust == pytest.approx(point["thrust"], rel=1e-4)
        assert res.rpm == pytest.approx(point["rpm"], rel=1e-4)
    weighted = [w[0] * c.efficiency + w[1] * k.efficiency for c, k in (single, both)]
    # Better on the weighted sum, worse at cruise than the cruise optimum.
    assert weighted[1] > weighted[0] + 1e-4
    assert both[0].efficiency < single[0].efficiency
