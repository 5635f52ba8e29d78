"""Operating points through the module against the console program's own
report of the same rotor and condition, batches against single calls, and
rotors in threads against rotors one after the other."""
import os
import re
import shutil
import threading

import numpy as np
import pytest

import dravik
from conftest import (EXAMPLES, ROOT, arbi_rows, arbi_script, console, field, propeller,
                      reports)

# Each case: the OPER commands typed at the console, and the same calls on
# the module, one per solution report.
OPER_CASES = {
    "advance_ratio": ("ADVA\n0.16\n", [dict(advance_ratio=0.16)]),
    "rpm": ("RPM\n2400\n", [dict(rpm=2400.0)]),
    "thrust_at_current_rpm": ("ADVA\n0.2\nTHRU\n800\nR\n",
                              [dict(advance_ratio=0.2), dict(thrust=800.0)]),
    "power_at_fixed_pitch": ("ADVA\n0.2\nPOWE\n40000\nP\n",
                             [dict(advance_ratio=0.2), dict(power=40000.0, fix="pitch")]),
    "torque_at_another_rpm": ("ADVA\n0.2\nTORQ\n150\nD\n2500\n",
                              [dict(advance_ratio=0.2), dict(torque=150.0, rpm=2500.0)]),
    "graded_momentum_rigid_wake": ("FORM\nWAKE\nADVA\n0.18\n",
                                   [dict(advance_ratio=0.18, formulation="graded_momentum",
                                         wake="rigid")]),
    "new_speed": ("VELO\n40\nADVA\n0.15\n", [dict(advance_ratio=0.15, speed=40.0)]),
}

# Summary figures, the label the report prints before each and its width.
FIGURES = [
    ("advance_ratio", "     adv. ratio:", "{:10.4f}"), ("thrust", "thrust(N)  :", "{:10.2f}"),
    ("torque", "torque(N-m):", "{:10.3f}"), ("power", "power(W)  :", "{:10.2f}"),
    ("efficiency", "Efficiency :", "{:7.3f}"), ("speed", "speed(m/s) :", "{:8.2f}"),
    ("rpm", "rpm       :", "{:10.2f}"), ("efficiency_induced", "Eff induced:", "{:7.3f}"),
    ("efficiency_ideal", "Eff ideal  :", "{:8.3f}"), ("thrust_coef", "Tcoef     :", "{:10.4f}"),
    ("hub_radius", "root rad(m):", "{:8.3f}"), ("body_radius", "disp. rad.:", "{:9.3f}"),
    ("density", "rho(kg/m3) :", "{:10.5f}"), ("speed_of_sound", "Vsound(m/s):", "{:8.2f}"),
    ("ct", "Ct:", "{:10.4f}"), ("cp", "Cp:", "{:10.4f}"), ("J", "J:", "{:10.4f}"),
    ("wake_advance_ratio", "Wake adv. ratio:", "{:10.4f}"),
]


def fortran(fmt, x):
    """Python's fixed-point text of a value as an F edit descriptor prints it
    (F drops nothing but a leading zero when the field is full)."""
    s = fmt.format(x)
    width = int(re.match(r"\{:(\d+)", fmt).group(1))
    return s if len(s) <= width else s.replace("0.", ".", 1)


def e10_4(x):
    """x as the edit descriptor E10.4 prints it: 0.dddd and a signed exponent."""
    if x == 0:
        return "0.0000E+00"
    e = int(np.floor(np.log10(abs(x)))) + 1
    m = round(abs(x) / 10.0**e, 4)
    if m >= 1.0:
        m, e = m / 10.0, e + 1
    return f"{'-' if x < 0 else ''}{m:.4f}E{e:+03d}".rjust(10)


def station_rows(report):
    """Station rows of a console report (no carriage-control column)."""
    return [l for l in report.split("\n") if re.match(r"^\s*\d+\s+\d\.\d{3}\s", l)]


@pytest.mark.parametrize("case", OPER_CASES, ids=list(OPER_CASES))
def test_every_report_figure_equals_the_console_report(case):
    commands, calls = OPER_CASES[case]
    text = console(arbi_script() + "OPER\n" + commands + "\n")
    printed = reports(text)
    rotor = propeller()
    results = [rotor.solve(**c) for c in calls]
    assert len(printed) == len(results)
    for res, rep in zip(results, printed):
        assert res.converged
        assert res.report() == rep
        for name, label, fmt in FIGURES:
            width = int(re.match(r"\{:(\d+)", fmt).group(1))
            assert fortran(fmt, getattr(res, name)) == field(rep, label, width), name
        assert e10_4(res.viscosity) == field(rep, "mu(kg/m-s):", 10)
    # Station columns at the stations the console shows.
    last = results[-1]
    for row in station_rows(printed[-1]):
        i = int(row[0:2]) - 1
        assert f"{last.r_over_R[i]:6.3f}" == row[2:8]
        assert f"{last.c_over_R[i]:7.4f}" == row[8:15]
        assert f"{last.beta_deg[i]:7.2f}" == row[15:22]
        assert f"{last.cl[i]:7.3f}" == row[22:29]
        assert ("s" if last.stalled[i] else " ") == row[30]
        assert f"{last.cd[i]:7.4f}" == row[31:38]
        thousands = int(last.reynolds[i] / np.float32(1000) + np.float32(0.5))
        assert f"{thousands:5d}000" == row[38:46]
        assert f"{last.mach[i]:6.3f}" == row[46:52]
        assert f"{last.local_efficiency_induced[i]:6.3f}" == row[52:58]
        assert f"{last.local_efficiency_profile[i]:6.3f}" == row[58:64]
        assert f"{last.nacelle_velocity[i]:8.4f}" == row[64:72]


def test_ducted_rotor_equals_the_console_report():
    text = console(arbi_script() + "DUCT\n0.9\nOPER\nADVA\n0.16\n\n")
    rotor = propeller()
    rotor.set_options(duct=0.9)
    res = rotor.solve(advance_ratio=0.16)
    assert res.ducted and res.duct_velocity_ratio == np.float32(0.9)
    assert res.report() == reports(text)[0]
    assert "Ducted Potential Formulation Solution" in res.report()
    rotor.set_options(duct=False)
    assert rotor.options["duct"] is False
    assert not rotor.solve(advance_ratio=0.16).ducted


def test_report_file_form_lists_every_station():
    res = propeller().solve(advance_ratio=0.2)
    assert len(station_rows(res.report(every_station=True))) == 30
    assert len(station_rows(res.report())) == 10


def test_restart_file_loads_to_the_console_report():
    shutil.copy(os.path.join(EXAMPLES, "propeller.rst"), "p.rst")
    text = console("LOAD\np.rst\n")
    loaded = dravik.Rotor.from_restart("p.rst")
    assert loaded.result().report() == reports(text)[0]


def test_save_and_load_give_the_same_rotor_and_point(tmp_path):
    rotor = propeller()
    res = rotor.solve(thrust=700.0, rpm=2500.0)
    path = str(tmp_path / "a rotor saved under a name longer than thirty-two characters.rst")
    rotor.save(path)
    back = dravik.Rotor.from_restart(path)
    for key in ("r_over_R", "c_over_R", "beta_deg"):
        assert np.array_equal(back.geometry[key], rotor.geometry[key])
    # LOAD solves again at the saved advance ratio and blade angles.
    again = back.result()
    assert again.advance_ratio == res.advance_ratio
    assert again.thrust == pytest.approx(res.thrust, rel=2e-3)
    assert again.report() == back.solve(advance_ratio=res.advance_ratio).report()


def test_solution_figures_obey_their_definitions():
    res = propeller().solve(advance_ratio=0.16)
    # Power is torque times angular speed; J is pi times V / (Omega R).
    assert res.power == pytest.approx(res.torque * res.rpm * np.pi / 30.0, rel=1e-5)
    assert res.J == pytest.approx(0.16 * np.pi, rel=1e-6)
    assert res.efficiency == pytest.approx(res.thrust * res.speed / res.power, rel=1e-5)
    # The actuator disk bounds the efficiency of any rotor with that loading.
    assert 0.0 < res.efficiency < res.efficiency_induced <= res.efficiency_ideal
    for key in ("r_over_R", "c_over_R", "beta_deg", "cl", "cd", "reynolds", "mach",
                "circulation", "local_efficiency_induced", "local_efficiency_profile"):
        assert getattr(res, key).shape == (30,) and getattr(res, key).dtype == np.float32
    assert np.all(np.diff(res.r_over_R) > 0)


def test_prescribed_loads_are_met():
    rotor = propeller()
    assert rotor.solve(power=40000.0, fix="pitch").power == pytest.approx(40000.0, rel=1e-4)
    res = rotor.solve(thrust=650.0, rpm=2300.0)
    assert res.thrust == pytest.approx(650.0, rel=1e-4)
    assert res.rpm == pytest.approx(2300.0, rel=1e-5)
    assert rotor.solve(torque=120.0).torque == pytest.approx(120.0, rel=1e-4)


def test_a_result_is_a_snapshot():
    rotor = propeller()
    first = rotor.solve(advance_ratio=0.16)
    thrust, beta = first.thrust, first.beta_deg.copy()
    rotor.solve(thrust=900.0)
    assert first.thrust == thrust and np.array_equal(first.beta_deg, beta)


def test_advance_ratio_batch_equals_single_calls():
    lams = np.array([0.12, 0.16, 0.2, 0.24])
    batch = propeller().solve_many(advance_ratio=lams)
    one = propeller()
    for k, lam in enumerate(lams):
        res = one.solve(advance_ratio=float(lam))
        assert batch.thrust[k] == np.float32(res.thrust)
        assert batch[k].report() == res.report()
    assert batch.converged.all() and len(batch) == 4
    assert np.array_equal(batch.advance_ratio, lams.astype(np.float32))


def test_rotor_batch_equals_rotor_by_rotor():
    rotors = [propeller() for _ in range(4)]
    for k, r in enumerate(rotors):
        r.solve(advance_ratio=0.12 + 0.03 * k)
    copies = [r.copy() for r in rotors]
    threaded = dravik.solve_rotors(rotors, power=30000.0, fix="pitch", threads=2)
    for k, r in enumerate(copies):
        assert threaded[k].report() == r.solve(power=30000.0, fix="pitch").report()


def test_two_rotors_in_two_threads_equal_one_after_the_other():
    lams = np.linspace(0.1, 0.3, 12)
    forms = ["potential", "graded_momentum"]

    def rotor(form):
        r = propeller()
        r.set_options(formulation=form)
        return r

    serial = [rotor(f).solve_many(advance_ratio=lams) for f in forms]
    rotors = [rotor(f) for f in forms]
    out = [None, None]
    barrier = threading.Barrier(2)

    def work(k):
        barrier.wait()  # both start together, so the solves overlap
        out[k] = rotors[k].solve_many(advance_ratio=lams)

    threads = [threading.Thread(target=work, args=(k,)) for k in range(2)]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    for k in range(2):
        assert [r.report() for r in out[k]] == [r.report() for r in serial[k]]
        assert np.array_equal(out[k].thrust, serial[k].thrust)


def test_console_words_are_captured_not_printed(capfd):
    rotor = dravik.Rotor.from_restart(os.path.join(EXAMPLES, "propeller.rst"))
    res = rotor.load(os.path.join(EXAMPLES, "propeller.rst"))
    assert "Free-tip option set" in res.messages
    res = rotor.solve(advance_ratio=0.16)
    # Its one word: at this tip speed the outer sections pass Mach 0.9.
    assert len(res.messages) == 1
    assert res.messages[0].startswith("Warning: section Mach number above 0.90 at r/R >= ")
    assert rotor.solve(advance_ratio=0.2).messages == []
    out = capfd.readouterr()
    assert out.out == "" and out.err == ""


def test_a_solve_that_fails_says_so_and_leaves_the_rotor(capfd):
    rotor = propeller()
    before = rotor.solve(advance_ratio=0.2)
    res = rotor.solve(thrust=1.0e6, fix="pitch")
    assert not res.converged
    assert res.messages
    assert rotor.result().report() == before.report()
    assert np.array_equal(rotor.geometry["beta_deg"], before.beta_deg)
    assert capfd.readouterr().out == ""


def test_the_readme_python_example_runs_as_printed(capfd):
    readme = open(os.path.join(ROOT, "README.md")).read()
    code = re.search(r"## Python module.*?```python\n(.*?)```", readme, re.S).group(1)
    assert len(code.strip().split("\n")) <= 5
    os.symlink(EXAMPLES, "examples")
    exec(compile(code, "README", "exec"), {})
    out = capfd.readouterr().out
    assert "thrust(N)  :    800.00    torque(N-m):   165.083   power(W)  :  45856.40" in out
    assert "rpm       :   2652.58" in out


# Every figure a Result offers, summary and station arrays.
RESULT_FIGURES = ["thrust", "torque", "power", "efficiency", "rpm", "thrust_nacelle", "thrust_coef",
                  "efficiency_induced", "efficiency_ideal", "ct", "cp", "J", "advance_ratio",
                  "wake_advance_ratio", "reverse_flow", "r_over_R", "c_over_R", "beta_deg", "cl",
                  "cd", "reynolds", "mach", "circulation", "local_efficiency_induced",
                  "local_efficiency_profile", "stalled", "nacelle_velocity"]


def test_a_solve_at_its_iteration_limit_is_no_result():
    # 1 MN at the rpm of advance ratio 0.2: both passes run out of iterations
    # with a finite last iterate. No figure of it is returned, and the rotor
    # keeps its blade angles and its solution.
    rotor = propeller()
    before = rotor.solve(advance_ratio=0.2)
    res = rotor.solve(thrust=1.0e6)
    assert res.converged is False
    assert res.messages == ["Graded Mom. iteration limit exceeded",
                            "Pot. iteration limit exceeded"]
    for name in RESULT_FIGURES:
        assert getattr(res, name) is None, name
    assert "converged=False" in repr(res)
    assert np.array_equal(rotor.geometry["beta_deg"], before.beta_deg)
    assert rotor.result().report() == before.report()
    assert rotor.solve(advance_ratio=0.2).thrust == pytest.approx(517.93, abs=0.005)


def test_a_failed_point_in_a_batch_is_masked_not_a_figure():
    # Graded Momentum alone: advance ratio 0.5 runs out of iterations.
    rotor = propeller()
    rotor.set_options(formulation="graded_momentum")
    batch = rotor.solve_many(advance_ratio=np.array([0.45, 0.5, 0.55]))
    assert batch.converged.tolist() == [True, False, True]
    assert batch[1].thrust is None and batch[1].cl is None
    # The arrays mark it NaN; the converged points are figures.
    assert np.isnan(batch.thrust[1]) and np.isnan(batch.advance_ratio[1])
    assert np.isfinite(batch.thrust[[0, 2]]).all()
    assert batch.advance_ratio[2] == np.float32(0.55)


def test_a_load_whose_point_reaches_its_limit_loads_the_rotor_without_figures():
    # Saved at advance ratio 0.5 (converged with the Potential pass), loaded
    # where the Graded Momentum formulation alone is selected: the rotor is
    # loaded, its point has no solution and no figures.
    saved = propeller()
    assert saved.solve(advance_ratio=0.5).converged
    saved.save("p.rst")
    rotor = dravik.Rotor()
    rotor.set_options(formulation="graded_momentum")
    res = rotor.load("p.rst")
    assert res.converged is False
    assert res.messages[-2:] == ["Graded Mom. iteration limit exceeded",
                                 "Rotor loaded, but no solution found for its operating point"]
    assert res.thrust is None and res.cl is None
    assert np.array_equal(rotor.geometry["c_over_R"], saved.geometry["c_over_R"])
    with pytest.raises(ValueError, match="Converged operating solution does not exist"):
        rotor.save("again.rst")
