"""The blade edits (OPER ANGL, DESI SCAL and TWIS, BEND DEFL and REST), the
pitch axis and blade outline (OPER XPAX), section deletion (AERO DELS) and
the section display (AERO DISP, WRIT): each against the console on the same
session and against the closed form of the edit, and each refusal with the
console's words and the rotor left as it was."""
import math
import os
import re
import shutil

import numpy as np
import pytest

import dravik
from conftest import EXAMPLES, arbi_script, console, propeller, reports

SOLVED = arbi_script() + "OPER\nADVA\n0.2\n\n"


def blade(rotor):
    g = rotor.geometry
    return g["r_over_R"].copy(), g["c_over_R"].copy(), g["beta_deg"].copy()


def unchanged(rotor, before):
    for a, b in zip(blade(rotor), before):
        assert np.array_equal(a, b)


# ---- Blade angle, chords, twist ----

EDITS = {
    # name: console commands, the same edit from Python, expected (c, beta) from (r, c, beta)
    "angl": ("OPER\nANGL\n2.5\n\n", lambda rot: rot.change_blade_angle(2.5),
             lambda r, c, b: (c, b + 2.5)),
    "scal": ("DESI\nSCAL\n1.1\n0.2\n\n", lambda rot: rot.scale_chords(1.1, 0.2),
             lambda r, c, b: ((1.1 + 0.2 * r) * c, b)),
    "scal_a_only": ("DESI\nSCAL\n0.8\n0\n\n", lambda rot: rot.scale_chords(0.8),
                    lambda r, c, b: (0.8 * c, b)),
    # The propeller's tip lies at r/R = 1: 3 degrees there, 3 r/R inboard.
    "twis": ("DESI\nTWIS\n3\n\n", lambda rot: rot.add_twist(3.0),
             lambda r, c, b: (c, b + 3.0 * r)),
}


@pytest.mark.parametrize("case", EDITS, ids=list(EDITS))
def test_blade_edit_matches_the_console_and_its_closed_form(case):
    typed, edit, expected = EDITS[case]
    out = console(SOLVED + typed + "OPER\nADVA\n0.2\n\n")
    rotor = propeller()
    assert rotor.solve(advance_ratio=0.2).converged
    r, c, b = blade(rotor)
    edit(rotor)
    # The edit clears the solution, which belongs to the old blade.
    with pytest.raises(ValueError, match="Must define operating point first"):
        rotor.slipstream()
    c_want, b_want = expected(r.astype(float), c.astype(float), b.astype(float))
    _, c_now, b_now = blade(rotor)
    np.testing.assert_allclose(c_now, c_want, rtol=2e-6, atol=1e-7)
    np.testing.assert_allclose(b_now, b_want, rtol=0, atol=1e-4)
    # The edited blade solved again: the console's report, to every digit.
    res = rotor.solve(advance_ratio=0.2)
    assert res.converged
    assert res.report() == reports(out)[-1]


def test_scale_with_one_and_zero_changes_nothing():
    rotor = propeller()
    before = blade(rotor)
    rotor.scale_chords(1.0, 0.0)
    unchanged(rotor, before)


def test_refused_chord_scaling_names_the_station_as_the_console_does():
    out = console(arbi_script() + "DESI\nSCAL\n1\n-2\n\n")
    station = re.search(r"Scaled chord negative or out of range at station\s+(\d+)", out)
    assert station and "Chords not changed" in out
    rotor = propeller()
    before = blade(rotor)
    # 1 - 2 r/R is negative past mid-span: the first station beyond it.
    first = int(np.argmax(before[0] > 0.5)) + 1
    assert int(station.group(1)) == first
    with pytest.raises(ValueError, match=f"^Scaled chord negative or out of range at station "
                                         f"{first}: chords not changed$"):
        rotor.scale_chords(1.0, -2.0)
    unchanged(rotor, before)


OUT_OF_RANGE = {
    "angle_past_single_precision": (lambda r: r.change_blade_angle(3e38),
                                    "Blade angle change out of range: angles not changed"),
    "angle_nan": (lambda r: r.change_blade_angle(math.nan),
                  "Blade angle change out of range: angles not changed"),
    "chord_factor_past_single_precision": (lambda r: r.scale_chords(3e38, 3e38),
                                           "Scaled chord negative or out of range at station 1"),
    "chord_factor_nan": (lambda r: r.scale_chords(math.nan),
                         "Scaled chord negative or out of range at station 1"),
    "twist_infinite": (lambda r: r.add_twist(math.inf),
                       "Twist out of range: blade angles not changed"),
    "twist_nan": (lambda r: r.add_twist(math.nan), "Twist out of range: blade angles not changed"),
    "pitch_axis_nan": (lambda r: setattr(r, "pitch_axis", math.nan),
                       "pitch_axis must be a finite number"),
}


@pytest.mark.parametrize("case", OUT_OF_RANGE, ids=list(OUT_OF_RANGE))
def test_edits_out_of_range_are_refused_and_keep_blade_and_solution(case):
    call, words = OUT_OF_RANGE[case]
    rotor = propeller()
    res = rotor.solve(advance_ratio=0.2)
    before = blade(rotor)
    axis = rotor.pitch_axis
    with pytest.raises(ValueError, match=re.escape(words)):
        call(rotor)
    unchanged(rotor, before)
    assert rotor.pitch_axis == axis
    assert rotor.result().report() == res.report()
    rotor.slipstream()  # the solution stands


def test_the_console_refuses_an_angle_change_past_single_precision_in_the_same_words():
    out = console(arbi_script() + "OPER\nANGL\n3e38\n\n")
    assert "Blade angle change out of range: angles not changed" in out.split("\n")


@pytest.mark.parametrize("call", [
    lambda r: r.change_blade_angle(1.0), lambda r: r.scale_chords(1.1), lambda r: r.add_twist(1.0),
    lambda r: r.add_elastic_twist(), lambda r: r.apply_twist(), lambda r: r.restore_static_angles(),
    lambda r: r.outline()], ids=["angl", "scal", "twis", "defl", "sets", "rest", "outline"])
def test_blade_edits_need_a_blade(call):
    with pytest.raises(ValueError, match="^Must define rotor geometry first$"):
        call(dravik.Rotor())


# ---- Elastic twist on the blade (DEFL), and back (REST) ----

def test_elastic_twist_on_and_off_the_blade_matches_the_console():
    shutil.copy(os.path.join(EXAMPLES, "propeller.str"), "blade.str")
    out = console(SOLVED + "BEND\nREAD\nblade.str\nEVAL\nDEFL\n\nOPER\nADVA\n0.2\n\n"
                  "BEND\nREST\n\nOPER\nADVA\n0.2\n\n")
    printed = re.search(r"New working blade angles set\.\nTip angle deflection =(.{8})  deg\.",
                        out)
    assert printed
    rotor = propeller()
    res = rotor.solve(advance_ratio=0.2)
    static = blade(rotor)
    b = rotor.bend("blade.str")
    assert b.converged
    tip = rotor.add_elastic_twist()
    assert f"{tip:8.3f}" == printed.group(1)
    # The working angles are the static ones plus the station's elastic
    # twist; the report's twist is that of the station's inner node.
    _, _, working = blade(rotor)
    assert abs((working[-1] - static[2][-1]) - tip) < 1e-4
    assert abs(tip - b.twist_deg[-1]) < 0.05
    assert np.all(np.abs((working - static[2]) - b.twist_deg) < 0.05)
    with pytest.raises(ValueError, match="Must define operating point first"):
        rotor.slipstream()
    shown = reports(out)
    deflected = rotor.solve(advance_ratio=0.2)
    assert deflected.report() == shown[1]
    assert deflected.thrust != res.thrust
    rotor.restore_static_angles()
    unchanged(rotor, static)
    with pytest.raises(ValueError, match="Must define operating point first"):
        rotor.slipstream()
    assert rotor.solve(advance_ratio=0.2).report() == shown[2] == shown[0]


def test_the_twist_of_an_unconverged_deflection_is_refused_in_the_console_words():
    shutil.copy(os.path.join(EXAMPLES, "propeller.str"), "blade.str")
    out = console(arbi_script() + "OPER\nVELO\n15\nRPM\n2652.58\n\nBEND\nREAD\nblade.str\nEVAL\n"
                  "DEFL\n\n")
    words = "Deflection not converged: blade angles not changed"
    assert words in out.split("\n")
    rotor = propeller()
    assert rotor.solve(rpm=2652.58, speed=15.0).converged
    b = rotor.bend("blade.str")
    assert not b.converged
    before = blade(rotor)
    for call in (rotor.add_elastic_twist, rotor.apply_twist):
        with pytest.raises(ValueError, match=f"^{words}$"):
            call()
        unchanged(rotor, before)
    rotor.slipstream()  # the solution stands


# ---- Pitch axis and outline ----

def test_pitch_axis_places_the_edges_of_the_outline():
    rotor = propeller()
    res = rotor.solve(advance_ratio=0.2)
    assert rotor.pitch_axis == pytest.approx(0.3)  # the start-up value
    rotor.pitch_axis = 0.45
    assert rotor.pitch_axis == pytest.approx(0.45)
    # The pitch axis is no input of the solution: it stays.
    assert rotor.result().report() == res.report()
    rotor.slipstream()
    r, c, b = (x.astype(float) for x in blade(rotor))
    beta = np.radians(b)
    for view, factor in [("untwisted", 1.0), ("axial", np.cos(beta)), ("lateral", np.sin(beta))]:
        o = rotor.outline(view)
        assert np.array_equal(o["r_over_R"], r.astype(np.float32))
        np.testing.assert_allclose(o["leading_edge"], 0.45 * c * factor, rtol=1e-5, atol=1e-7)
        np.testing.assert_allclose(o["trailing_edge"], -0.55 * c * factor, rtol=1e-5, atol=1e-7)
    # Untwisted, the edges lie one chord apart whatever the pitch axis.
    o = rotor.outline()
    np.testing.assert_allclose(o["leading_edge"] - o["trailing_edge"], c, rtol=1e-6)
    with pytest.raises(ValueError, match="view must be 'axial', 'lateral' or 'untwisted'"):
        rotor.outline("top")


# ---- Sections: display, file and deletion ----

def test_section_report_and_file_equal_the_console_display_and_aero_writ():
    out = console(arbi_script() + "AERO\nWRIT\nconsole.txt\n\n")
    rotor = propeller()
    text = rotor.section_report("module.txt")
    assert text in out
    assert "\nZero-lift alpha (deg):   0.00        Minimum Cd           : 0.0130" in text
    assert open("module.txt", "rb").read() == open("console.txt", "rb").read()
    with pytest.raises(ValueError, match="could not be created"):
        rotor.section_report(os.path.join("no_such_folder", "x.txt"))


def test_two_sections_are_shown_written_and_one_deleted_as_the_console_does():
    two = arbi_script() + "AERO\nADDS\n0.3\n0.8\nLIFT\n/\n/\n1.2\n/\n/\nWRIT\ntwo.txt\nDISP\n"
    out = console(two + "DELS\n2\nWRIT\none.txt\n\n")
    rotor = propeller()
    rotor.set_section(at=0.3)
    rotor.set_section(at=0.8, cl_max=1.2)
    text = rotor.section_report("py_two.txt")
    assert open("py_two.txt", "rb").read() == open("two.txt", "rb").read()
    assert text.count("Section  ") == 2 and text in out
    rotor.solve(advance_ratio=0.2)
    with pytest.raises(ValueError, match=r"No section at r/R = 0\.5: the sections lie at 0\.3, 0\.8"):
        rotor.delete_section(at=0.5)
    assert len(rotor.sections) == 2
    rotor.slipstream()  # a refused deletion keeps the solution
    rotor.delete_section(at=0.8)
    assert [s["r_over_R"] for s in rotor.sections] == [pytest.approx(0.3)]
    with pytest.raises(ValueError, match="Must define operating point first"):
        rotor.slipstream()
    rotor.section_report("py_one.txt")
    assert open("py_one.txt", "rb").read() == open("one.txt", "rb").read()
    with pytest.raises(ValueError, match="^The only section cannot be deleted$"):
        rotor.delete_section(at=0.3)


# ---- Reset to the start-up values (RESE) ----

def startup_file(name, stations):
    lines = open(os.path.join(EXAMPLES, "dravik.def")).read().split("\n")
    lines[14] = f"{stations}          number of radial stations"
    open(name, "w").write("\n".join(lines))


def test_reset_carries_the_blade_onto_another_station_count_as_the_console_does():
    # A 30-station rotor saved, then loaded by a console whose start-up file
    # gives 20 stations, and reset there.
    console(arbi_script() + "OPER\nADVA\n0.2\n\nSAVE\nrotor.rst\n")
    startup_file("dravik.def", 20)
    out = console("LOAD\nrotor.rst\nRESE\nOPER\nADVA\n0.2\n\n")
    rotor = dravik.Rotor.from_restart("rotor.rst")
    assert len(rotor.geometry["r_over_R"]) == 30
    span = rotor.interpolate([0.3, 0.6, 0.9])
    rotor.reset("dravik.def")
    assert len(rotor.geometry["r_over_R"]) == 20
    # The blade between its stations is the same blade on the new grid.
    again = rotor.interpolate([0.3, 0.6, 0.9])
    np.testing.assert_allclose(again["chord_m"], span["chord_m"], rtol=2e-3)
    np.testing.assert_allclose(again["beta0_deg"], span["beta0_deg"], atol=0.02)
    res = rotor.solve(advance_ratio=0.2)
    assert res.converged and res.report() == reports(out)[-1]


def test_reset_restores_the_start_up_values_and_keeps_the_blade():
    rotor = propeller()
    rotor.solve(advance_ratio=0.2)
    rotor.add_case()
    rotor.set_options(formulation="graded_momentum", wake="rigid", duct=0.9)
    rotor.set_fluid(altitude_km=3.0)
    rotor.set_section(cl_max=1.1)
    rotor.pitch_axis = 0.4
    before = blade(rotor)
    assert rotor.reset() == []
    fresh = dravik.Rotor()
    assert rotor.options == fresh.options == {"formulation": "potential", "wake": "free",
                                              "duct": False}
    assert rotor.fluid == fresh.fluid and rotor.section == fresh.section
    assert rotor.pitch_axis == fresh.pitch_axis and len(rotor.cases) == 0
    unchanged(rotor, before)
    with pytest.raises(ValueError, match="Must define operating point first"):
        rotor.slipstream()
    # A start-up file that cannot be used changes nothing.
    rotor.set_options(formulation="graded_momentum")
    startup_file("few.def", 50)
    for name, words in [("missing.def", "Start-up file missing.def cannot be opened"),
                        ("few.def", "Array overflow.  IX too small")]:
        with pytest.raises(ValueError, match=re.escape(words)):
            rotor.reset(name)
        assert rotor.options["formulation"] == "graded_momentum"
        unchanged(rotor, before)


# ---- Structural properties without an operating point (BEND READ) ----

def example_columns():
    lines = open(os.path.join(EXAMPLES, "propeller.str")).read().split("\n")[3:]
    values = np.array([float(x) for l in lines for x in l.split()]).reshape(-1, 11)
    names = ["ei_edgewise", "ei_flapwise", "ea", "gj", "ek", "mass_per_length",
             "twist_inertia", "mass_center_xc", "elastic_axis_xc", "fibre_distance"]
    return {"radius": values[:, 0], **{n: values[:, k + 1] for k, n in enumerate(names)}}


def test_structural_properties_load_without_a_solution_as_bend_read_does():
    shutil.copy(os.path.join(EXAMPLES, "propeller.str"), "blade.str")
    out = console(arbi_script() + "BEND\nREAD\nblade.str\n\n")
    printed = re.search(r"Blade mass =\s*(\S+)\s+rotational inertia =\s*(\S+)", out)
    rotor = propeller()
    m = rotor.load_structure("blade.str")
    assert (f"{m['mass']:.3f}", f"{m['inertia']:.3f}") == printed.groups()
    # The properties stay for the structural solution of a later operating
    # point, as if they had been given to it.
    rotor.solve(advance_ratio=0.2)
    other = propeller()
    other.solve(advance_ratio=0.2)
    assert rotor.bend().report() == other.bend("blade.str").report()


def test_blade_mass_and_inertia_of_a_uniform_blade():
    # 2 kg/m from hub (0.13 m) to tip (0.9 m): 2 x 0.77 kg, and the inertia
    # of a uniform rod from r0 to R, 2 (R^3 - r0^3) / 3.
    cols = example_columns()
    cols["mass_per_length"] = np.full_like(cols["radius"], 2.0)
    m = propeller().load_structure(cols)
    assert m["mass"] == pytest.approx(2.0 * (0.9 - 0.13), rel=1e-5)
    assert m["inertia"] == pytest.approx(2.0 * (0.9 ** 3 - 0.13 ** 3) / 3.0, rel=2e-3)


def test_refused_structural_properties_keep_those_held_before():
    with pytest.raises(ValueError, match="^Must define rotor geometry first$"):
        dravik.Rotor().load_structure(os.path.join(EXAMPLES, "propeller.str"))
    rotor = propeller()
    rotor.solve(advance_ratio=0.2)
    other = propeller()
    other.solve(advance_ratio=0.2)
    expected = other.bend(os.path.join(EXAMPLES, "propeller.str")).report()
    rotor.load_structure(os.path.join(EXAMPLES, "propeller.str"))
    cols = example_columns()
    outer_half = {k: v[v.size // 2:] for k, v in cols.items()}
    for bad, words in [("none.str", "File  none.str not found"),
                       (outer_half, "File radii must cover the blade stations"),
                       ({**cols, "ea": -cols["ea"]}, "EA")]:
        with pytest.raises(ValueError, match=re.escape(words)):
            rotor.load_structure(bad)
    with pytest.raises(ValueError, match="give the properties"):
        rotor.load_structure(None)
    assert rotor.bend().report() == expected
