"""Design, twist re-design and the operating map through the module against
the console program's output for the same rotor, and the dump reader
against the map it was written from."""
import os
import re
import shutil

import numpy as np
import pytest

import dravik
from conftest import EXAMPLES, arbi_script, console, propeller, reports

DESIGNS = {
    "propeller_for_thrust": (
        "DESI\nINPU\n2\n0.9\n0.1\n0.1\n50\n2400\n0.5\n0.6\nTHRU\n800\n\n\n",
        lambda r: r.design(blades=2, tip_radius=0.9, hub_radius=0.1, body_radius=0.1,
                           speed=50.0, rpm=2400.0, tip_cl=0.5, hub_cl=0.6, thrust=800.0)),
    "propeller_for_power_graded_momentum": (
        "DESI\nFORM\nINPU\n3\n1.1\n0.15\n0.15\n60\n0.25\n0.4\n0.7\nPOWE\n60000\n\n\n",
        lambda r: r.design(blades=3, tip_radius=1.1, hub_radius=0.15, speed=60.0,
                           advance_ratio=0.25, tip_cl=0.4, hub_cl=0.7, power=60000.0,
                           formulation="graded_momentum")),
    "windmill_for_power": (
        "AERO\nREFL\n\nDESI\nINPU\n3\n5\n0.5\n0.5\n10\n0.1429\n-0.8\n-0.9\nPOWE\n-15000\n\n\n",
        lambda r: (r.reflect_section(),
                   r.design(blades=3, tip_radius=5.0, hub_radius=0.5, speed=10.0,
                            advance_ratio=0.1429, tip_cl=-0.8, hub_cl=-0.9, power=-15000.0))[1]),
}


@pytest.mark.parametrize("case", DESIGNS, ids=list(DESIGNS))
def test_design_equals_the_console_design(case):
    commands, call = DESIGNS[case]
    printed = reports(console(commands))
    rotor = dravik.Rotor()
    res = call(rotor)
    assert res.converged
    assert res.report() == printed[-1]
    # The designed rotor is the rotor now: its geometry is the design's.
    assert np.array_equal(rotor.geometry["c_over_R"], res.c_over_R)


def test_designed_propeller_meets_its_design_point():
    rotor = dravik.Rotor()
    res = rotor.design(blades=2, tip_radius=0.9, hub_radius=0.1, speed=50.0, rpm=2400.0,
                       tip_cl=0.5, hub_cl=0.6, thrust=800.0)
    assert res.thrust == pytest.approx(800.0, rel=1e-4)
    assert res.rpm == pytest.approx(2400.0, rel=1e-5)
    # The design lift coefficient, linear from hub to tip, is met at every station.
    x = res.r_over_R
    cl = 0.6 + (0.5 - 0.6) * (x - 0.1 / 0.9) / (1.0 - 0.1 / 0.9)
    assert res.cl == pytest.approx(cl, abs=2e-5)
    # Analysing the designed blade at its design point gives the design back.
    again = rotor.solve(rpm=2400.0)
    assert again.thrust == pytest.approx(800.0, rel=2e-3)


def test_twist_redesign_equals_the_console_opti():
    shutil.copy(os.path.join(EXAMPLES, "propeller.rst"), "p.rst")
    text = console("LOAD\np.rst\nDESI\nOPTI\ny\n0.5\n\n")
    rotor = dravik.Rotor.from_restart("p.rst")
    before = rotor.geometry["beta_deg"]
    res = rotor.optimize_twist(underrelax=0.5)
    assert res.converged
    assert "Power  will be held fixed" in res.messages
    assert res.report() == reports(text)[-1]
    # The table of blade-angle changes, before the underrelaxation.
    table = re.search(r"Blade angle changes\n.*?\n((?:\s+\d+\s+\S+\s+\S+\n)+)", text).group(1)
    full = dravik.Rotor.from_restart("p.rst").optimize_twist()
    changes = full.beta_deg - before
    for line in table.strip().split("\n"):
        i, x, d = line.split()
        assert abs(changes[int(i) - 1] - float(d)) <= 1.5e-3
    assert res.beta_deg == pytest.approx(before + 0.5 * changes, abs=1e-3)


def test_twist_redesign_holds_the_power():
    rotor = dravik.Rotor.from_restart(os.path.join(EXAMPLES, "propeller.rst"))
    before = rotor.result()
    res = rotor.optimize_twist(hold="power")
    assert res.power == pytest.approx(before.power, rel=1e-4)
    # The re-twisted blade sheds the least induced loss for that power.
    assert res.efficiency_induced > before.efficiency_induced


MAP_COMMANDS = "OPER\nADVA\n0.16\n\nJMAP\n0.4\n1.2\n0.2\n0.02\n0.12\n0.02\nc.map\n"


def test_map_equals_the_console_map_and_its_dump_file():
    text = console(arbi_script() + MAP_COMMANDS)
    rotor = propeller()
    rotor.solve(advance_ratio=0.16)
    before = rotor.result().report()
    m = rotor.map(J=(0.4, 1.2, 0.2), Cp=(0.02, 0.12, 0.02), dump="m.map")
    lines = re.findall(r"^\s*(\d+)\s+(\d+)\s+J =\s*(\S+)\s+Cp =\s*(\S+)\s+eff =\s*(\S+)", text,
                       re.M)
    # Every recorded point is printed: here each J's run from its first good
    # point to its last. J 0.6, Cp 0.02 runs out of iterations: a failed
    # point, named in the messages and not recorded.
    recorded = np.where(m.first_index > 0, m.last_index - m.first_index + 1, 0)
    assert len(lines) == int(np.sum(recorded)) > 10
    assert "2   1  J = 0.6000  Cp = 0.0200      not converged" in m.messages
    assert m.first_index[1] == 2 and m.efficiency[1, 0] == 0.0
    for i, k, j, cp, eff in lines:
        i, k = int(i) - 1, int(k) - 1
        assert f"{m.J[i]:.4f}" == j and f"{m.Cp[k]:.4f}" == cp
        assert f"{m.efficiency[i, k]:.4f}" == eff
    # The console's dump file and the module's hold the same map, bit for bit.
    console_dump, own_dump = dravik.read_map("c.map"), dravik.read_map("m.map")
    for d in (console_dump, own_dump):
        for key in ("J", "Cp", "first_index", "last_index", "efficiency", "beta75_deg"):
            assert np.array_equal(getattr(d, key), getattr(m, key)), key
        assert d.reynolds_per_J == m.reynolds_per_J and d.mach_per_J == m.mach_per_J
    assert m.efficiency.shape == (5, 6)
    # The rotor and its solution are as before the map.
    assert rotor.result().report() == before
    assert "Reynolds number" in " ".join(m.messages)


@pytest.mark.parametrize("wake", ["free", "rigid"])
def test_threaded_map_agrees_with_the_serial_map(wake):
    # A J row on a thread of its own starts from the state the map began
    # with rather than from the previous row's last point: the same points
    # are recorded, the messages come in the same order, and the figures
    # agree within the solver's convergence (README gives the measured
    # differences). The rotor is left as it was either way.
    rotor = propeller()
    rotor.set_options(wake=wake)
    before = rotor.solve(advance_ratio=0.16).report()
    serial = rotor.map(J=(0.4, 1.6, 0.2), Cp=(0.02, 0.2, 0.02))
    threaded = rotor.map(J=(0.4, 1.6, 0.2), Cp=(0.02, 0.2, 0.02), threads=2)
    for key in ("J", "Cp", "first_index", "last_index"):
        assert np.array_equal(getattr(threaded, key), getattr(serial, key)), key
    assert int(np.sum(serial.last_index)) > 20
    assert np.max(np.abs(threaded.efficiency - serial.efficiency)) <= 2e-6
    assert np.max(np.abs(threaded.beta75_deg - serial.beta75_deg)) <= 2e-4
    assert len(threaded.messages) == len(serial.messages)
    # Each line names the same point (or says the same thing) in the same place.
    for a, b in zip(serial.messages, threaded.messages):
        assert a.split("eff =")[0] == b.split("eff =")[0]
    assert rotor.result().report() == before


def test_map_tip_parameters_and_cut_grid():
    rotor = propeller()
    res = rotor.solve(advance_ratio=0.16)
    m = rotor.map(J=(0.4, 10.0, 0.1), Cp=(0.02, 0.04, 0.02))
    assert len(m.J) == 71
    assert "Array overflow." in " ".join(m.messages)
    tip_speed = res.speed / res.advance_ratio
    assert m.mach_tip == pytest.approx(tip_speed / res.speed_of_sound, rel=1e-6)
    assert m.reynolds_tip_millions == pytest.approx(
        res.density * 0.9 * tip_speed / res.viscosity * 1e-6, rel=1e-5)


MACH_WARNING = "Warning: section Mach number above 0.90 at r/R >= "


def mach_warnings(lines):
    return [l for l in lines if l.startswith(MACH_WARNING)]


def test_solve_past_mach_nine_tenths_carries_the_consoles_warning():
    # The example propeller at advance ratio 0.16 turns its tip at 312.5 m/s:
    # the outer sections pass Mach 0.9. At 0.3 none does.
    text = console(arbi_script() + "OPER\nADVA\n0.16\nADVA\n0.3\n\n")
    printed = mach_warnings(text.split("\n"))
    assert len(printed) == 1
    rotor = propeller()
    fast = rotor.solve(advance_ratio=0.16)
    assert fast.converged
    assert mach_warnings(fast.messages) == printed
    # The report text is the report; the warning is among the messages.
    assert MACH_WARNING not in fast.report()
    slow = rotor.solve(advance_ratio=0.3)
    assert slow.converged and mach_warnings(slow.messages) == []


def test_design_past_mach_nine_tenths_converges_warns_and_meets_its_thrust():
    # 800 N at 50 m/s from 0.9 m at advance ratio 0.15: tip sections near
    # Mach 0.98, beyond the section model's cap.
    rotor = dravik.Rotor()
    res = rotor.design(blades=2, tip_radius=0.9, hub_radius=0.1, body_radius=0.1, speed=50.0,
                       advance_ratio=0.15, tip_cl=0.5, hub_cl=0.6, thrust=800.0)
    assert res.converged
    assert not any("ALFUNC" in l for l in res.messages)
    assert not any(res.stalled)
    assert len(mach_warnings(res.messages)) == 1
    again = rotor.solve(advance_ratio=0.15)
    assert again.converged
    assert again.thrust == pytest.approx(800.0, rel=5e-3)


def test_map_past_mach_nine_tenths_warns_once():
    text = console(arbi_script() + MAP_COMMANDS)
    after_map = text.split("Calculating points ...")[1]
    rotor = propeller()
    rotor.solve(advance_ratio=0.16)
    m = rotor.map(J=(0.4, 1.2, 0.2), Cp=(0.02, 0.12, 0.02))
    assert len(mach_warnings(m.messages)) == 1
    assert mach_warnings(m.messages) == mach_warnings(after_map.split("\n"))


def test_a_failed_design_leaves_the_rotor_as_it_was():
    # A windmill asked for five times the Betz thrust: the design ends with
    # an iterate that is not a finite number. The rotor keeps its geometry
    # and its solution; the result has no figures.
    rotor = propeller()
    before = rotor.solve(advance_ratio=0.2)
    geometry = rotor.geometry
    res = rotor.design(blades=2, tip_radius=0.9, hub_radius=0.1, speed=50.0, rpm=2400.0,
                       tip_cl=0.5, hub_cl=0.6, thrust=-20000.0, allow_beyond_betz=True)
    assert res.converged is False
    assert "Design not converged: the iterate is not a finite number" in res.messages
    assert res.messages[-1] == "Rotor not changed"
    assert res.thrust is None and res.c_over_R is None
    for key in ("r_over_R", "c_over_R", "beta_deg"):
        assert np.array_equal(rotor.geometry[key], geometry[key]), key
    assert rotor.geometry["tip_radius"] == geometry["tip_radius"]
    assert rotor.result().report() == before.report()
