"""Bad input: each gives a clear ValueError (with the console's words where
the console has them) and leaves the rotor exactly as it was."""
import os
import shutil

import numpy as np
import pytest

import dravik
from conftest import EXAMPLES, arbi_rows, arbi_script, console, propeller

ROWS = arbi_rows()
GOOD = dict(blades=2, tip_radius=0.9, hub_radius=0.13, r_over_R=ROWS[:, 0],
            c_over_R=ROWS[:, 1], beta_deg=ROWS[:, 2], speed=50.0)


def with_nan(column, k):
    a = ROWS[:, column].copy()
    a[k] = np.nan
    return a


def snapshot(rotor):
    g = rotor.geometry
    return (rotor.result().report(), {k: np.array(v) for k, v in g.items()}, rotor.fluid,
            rotor.section, rotor.options)


def same(a, b):
    assert a[0] == b[0]
    for k in a[1]:
        assert np.array_equal(a[1][k], b[1][k]), k
    assert a[2:] == b[2:]


GEOMETRY_CASES = {
    "negative_tip_radius": (dict(tip_radius=-0.9), "Tip radius must be positive"),
    "hub_outside_tip": (dict(hub_radius=1.2), "Hub radius must lie between 0 and the tip"),
    "negative_hub_radius": (dict(hub_radius=-0.1), "Hub radius must lie between 0"),
    "mismatched_lengths": (dict(c_over_R=ROWS[:-1, 1]), "same length"),
    "nan_blade_angle": (dict(beta_deg=with_nan(2, 3)), "beta_deg must be a finite number"),
    "nan_radius": (dict(r_over_R=with_nan(0, 0)), "r_over_R must be a finite number"),
    "infinite_speed": (dict(speed=np.inf), "speed must be a finite number"),
    "no_blades": (dict(blades=0), "Number of blades must be at least 1"),
    "tip_radius_out_of_range": (dict(tip_radius=3.4e38), "Tip radius out of range"),
    "chord_out_of_range": (dict(c_over_R=np.r_[3e38, ROWS[1:, 1]]),
                           "Chord or blade angle out of range"),
    "huge_blade_count": (dict(blades=2147483647), "Number of blades must not exceed 100"),
    "two_stations": (dict(r_over_R=ROWS[:2, 0], c_over_R=ROWS[:2, 1], beta_deg=ROWS[:2, 2]),
                     r"number of stations must be \.GE\. 3"),
    # The refusals ARBI itself prints, passed on in its words.
    "radii_out_of_order": (dict(r_over_R=ROWS[[0, 2, 1, 3, 4, 5, 6, 7, 8, 9], 0]),
                           "Radii must monotonically increase"),
    "radius_inside_hub": (dict(r_over_R=np.r_[0.1, ROWS[1:, 0]]), "Radii must be between"),
    "negative_chord": (dict(c_over_R=-ROWS[:, 1]), "Chord must not be negative"),
}


@pytest.mark.parametrize("case", GEOMETRY_CASES, ids=list(GEOMETRY_CASES))
def test_bad_geometry_is_refused_and_the_rotor_kept(case):
    change, words = GEOMETRY_CASES[case]
    rotor = propeller()
    rotor.solve(advance_ratio=0.2)
    before = snapshot(rotor)
    with pytest.raises(ValueError, match=words):
        rotor.set_stations(**{**GOOD, **change})
    same(snapshot(rotor), before)


CALL_CASES = {
    "unknown_formulation": (lambda r: r.set_options(formulation="vortex"),
                            "unknown formulation 'vortex'"),
    "unknown_wake": (lambda r: r.solve(advance_ratio=0.2, wake="loose"), "unknown wake 'loose'"),
    "non_positive_duct_ratio": (lambda r: r.set_options(formulation="graded_momentum", duct=0.0),
                                "Vdisk/Vslipstream must be positive"),
    "tiny_duct_ratio": (lambda r: r.set_options(formulation="graded_momentum", duct=1e-27),
                        r"Vdisk/Vslipstream must lie between 0\.1 and 10"),
    "tiny_speed_of_sound": (lambda r: r.set_fluid(speed_of_sound=1e-38),
                            "Speed of sound out of range"),
    "unknown_fix": (lambda r: r.solve(thrust=500.0, fix="blade"), "unknown fix 'blade'"),
    "unknown_section_name": (lambda r: r.set_section(cl_maxx=1.2),
                             "unknown section parameter 'cl_maxx'"),
    "non_positive_lift_slope": (lambda r: r.set_section(cl_max=1.2, lift_slope=0.0),
                                r"d\(Cl\)/d\(alpha\) must be positive"),
    "nan_section_value": (lambda r: r.set_section(cd_min=float("nan")),
                          "cd_min must be a finite number"),
    "negative_advance_ratio": (lambda r: r.solve(advance_ratio=-0.1),
                               "Advance ratio must be positive"),
    "nan_advance_ratio": (lambda r: r.solve(advance_ratio=float("nan")),
                          "Advance ratio must be positive"),
    "zero_rpm": (lambda r: r.solve(rpm=0.0), "rpm must be positive"),
    "two_conditions": (lambda r: r.solve(advance_ratio=0.1, rpm=2000.0), "exactly one"),
    "no_condition": (lambda r: r.solve(), "exactly one"),
    "nan_thrust": (lambda r: r.solve(thrust=float("nan")), "thrust must be a finite number"),
    "negative_speed": (lambda r: r.solve(advance_ratio=0.2, speed=-5.0),
                       "Flight speed must be positive"),
    "negative_density": (lambda r: r.set_fluid(density=-1.0), "Fluid density must be positive"),
    "altitude_and_density": (lambda r: r.set_fluid(altitude_km=1.0, density=1.0), "not both"),
    "empty_map_range": (lambda r: r.map(J=(1.0, 0.5, 0.1), Cp=(0.02, 0.1, 0.02)),
                        "J range holds no value"),
    "zero_map_step": (lambda r: r.map(J=(0.5, 1.0, 0.0), Cp=(0.02, 0.1, 0.02)),
                      "J increment is zero"),
    "map_without_threads": (lambda r: r.map(J=(0.4, 0.6, 0.2), Cp=(0.02, 0.04, 0.02), threads=0),
                            "threads must be at least 1"),
    "map_threads_past_the_rows": (lambda r: r.map(J=(0.4, 0.6, 0.2), Cp=(0.02, 0.04, 0.02),
                                                  threads=72),
                                  "threads must be at most 71"),
    "design_cl_past_stall": (lambda r: r.design(blades=2, tip_radius=0.9, hub_radius=0.1,
                                                speed=50.0, rpm=2400.0, tip_cl=1.8, hub_cl=0.6,
                                                thrust=800.0),
                             r"Design CL is past stall limit\(s\)"),
    "design_without_total": (lambda r: r.design(blades=2, tip_radius=0.9, hub_radius=0.1,
                                                speed=50.0, rpm=2400.0, tip_cl=0.5, hub_cl=0.6),
                             "exactly one of thrust and power"),
    "windmill_beyond_betz": (lambda r: r.design(blades=3, tip_radius=0.9, hub_radius=0.1,
                                                speed=10.0, advance_ratio=0.15, tip_cl=0.5,
                                                hub_cl=0.6, power=-1.0e6),
                             "above ultimate Betz limits"),
    "design_huge_blade_count": (lambda r: r.design(blades=101, tip_radius=0.9, hub_radius=0.1,
                                                   speed=50.0, rpm=2400.0, tip_cl=0.5, hub_cl=0.6,
                                                   thrust=800.0),
                                "Number of blades must not exceed 100"),
    "twist_hold_unknown": (lambda r: r.optimize_twist(hold="torque"), "unknown hold 'torque'"),
    "twist_without_total": (lambda r: r.optimize_twist(), r"Prescribe a thrust \(THRU\)"),
    "save_nowhere": (lambda r: r.save("/nonexistent-folder/x.rst"), "could not be created"),
}


@pytest.mark.parametrize("case", CALL_CASES, ids=list(CALL_CASES))
def test_bad_arguments_raise_and_keep_the_rotor(case):
    call, words = CALL_CASES[case]
    rotor = propeller()
    rotor.solve(advance_ratio=0.2)
    before = snapshot(rotor)
    with pytest.raises(ValueError, match=words):
        call(rotor)
    same(snapshot(rotor), before)


# Module refusals whose words the console prints for the same answer.
CONSOLE_WORDS = [
    ("OPER\nADVA\n-1\n\n", lambda r: r.solve(advance_ratio=-1.0)),
    ("OPER\nRPM\n0\n\n", lambda r: r.solve(rpm=0.0)),
    ("DENS\n-1\n1.2\n", lambda r: r.set_fluid(density=-1.0)),
]


@pytest.mark.parametrize("commands, call", CONSOLE_WORDS, ids=["adva", "rpm", "dens"])
def test_the_refusals_use_the_console_words(commands, call):
    with pytest.raises(ValueError) as err:
        call(propeller())
    assert str(err.value) in console(arbi_script() + commands)


def test_without_a_rotor_the_console_words_are_raised():
    for call in (lambda r: r.solve(advance_ratio=0.2), lambda r: r.result(),
                 lambda r: r.map(J=(0.4, 0.6, 0.2), Cp=(0.02, 0.04, 0.02))):
        with pytest.raises(ValueError, match="Must define rotor geometry first"):
            call(dravik.Rotor())
    with pytest.raises(ValueError, match="Converged operating solution does not exist"):
        dravik.Rotor().save("x.rst")


def corrupt_files():
    good = open(os.path.join(EXAMPLES, "propeller.rst")).read().split("\n")
    return {
        "missing": None,
        "letters_in_a_number": "\n".join(good[:3] + ["0.9 fifty 0.2"] + good[4:]),
        "cut_inside_the_stations": "\n".join(good[:15]),
        "no_blades": "\n".join(good[:1] + ["30 0"] + good[2:]),
        "zero_tip_radius": "\n".join(good[:3] + ["0 50 0.2"] + good[4:]),
        "binary": "\x00\x01\x02garbage\n",
    }


@pytest.mark.parametrize("case", list(corrupt_files()), ids=list(corrupt_files()))
def test_missing_or_corrupt_restart_file_raises_and_keeps_the_rotor(case, tmp_path):
    text = corrupt_files()[case]
    path = str(tmp_path / "bad.rst")
    if text is not None:
        open(path, "w").write(text)
    rotor = propeller()
    rotor.solve(advance_ratio=0.2)
    before = snapshot(rotor)
    with pytest.raises(ValueError, match="not found" if text is None else "incompatible format"):
        rotor.load(path)
    same(snapshot(rotor), before)
    with pytest.raises(ValueError):
        dravik.Rotor.from_restart(path)


def test_missing_or_unreadable_files_of_the_other_readers(tmp_path):
    with pytest.raises(ValueError, match="could not be read"):
        dravik.read_map(str(tmp_path / "none.map"))
    (tmp_path / "short.map").write_bytes(b"\x20\x00\x00\x00" + b"x" * 10)
    with pytest.raises(ValueError, match="could not be read"):
        dravik.read_map(str(tmp_path / "short.map"))
    with pytest.raises(ValueError, match="cannot be opened"):
        dravik.Rotor(startup_file=str(tmp_path / "none.def"))
    (tmp_path / "bad.def").write_text("1.2\nabc\n")
    with pytest.raises(ValueError, match="unreadable value 2 of 19"):
        dravik.Rotor(startup_file=str(tmp_path / "bad.def"))


def test_a_start_up_file_sets_the_starting_values():
    shutil.copy(os.path.join(EXAMPLES, "dravik.def"), "mine.def")
    text = open("mine.def").read().replace("30", "20", 1)
    open("mine.def", "w").write(text)
    rotor = dravik.Rotor(startup_file="mine.def")
    rows = arbi_rows()
    rotor.set_stations(blades=2, tip_radius=0.9, hub_radius=0.13, r_over_R=rows[:, 0],
                       c_over_R=rows[:, 1], beta_deg=rows[:, 2], speed=50.0)
    assert len(rotor.geometry["r_over_R"]) == 20


def test_save_refuses_a_solution_whose_inputs_changed(tmp_path):
    # The duct option keeps the solution as it was; its inputs are no longer
    # those it was solved for, so no file is written until it is solved again.
    rotor = propeller()
    rotor.solve(advance_ratio=0.2)
    rotor.set_options(duct=0.9)
    path = tmp_path / "stale.rst"
    with pytest.raises(ValueError, match="does not match the current inputs"):
        rotor.save(str(path))
    assert not path.exists()
    rotor.solve(advance_ratio=0.2)
    rotor.save(str(path))
    assert dravik.Rotor.from_restart(str(path)).solve(advance_ratio=0.2).converged
