"""Sections along the blade and measured polars from Python: the same
rotor and report as the console's AERO commands give, set_section and
load_polar by radius, refusals that leave the rotor as it was, and
clear_sections back to the one-section rotor."""
import os
import shutil

import pytest

import dravik
from conftest import EXAMPLES, arbi_script, console, propeller, reports

POLAR = os.path.join(EXAMPLES, "thin_tip.polar")

ROOT = dict(zero_lift_deg=-3.0, lift_slope=5.6, cl_max=1.6, cl_min=-0.7, cm=-0.12)
TIP = dict(zero_lift_deg=-0.5, lift_slope=6.2, cl_max=1.1, cl_min=-0.4, cm=-0.04)


def test_sections_by_radius_give_the_console_report(scratch_folder):
    shutil.copy(POLAR, "thin.polar")
    text = console(arbi_script() + "AERO\nADDS\n0.25\n0.6\nADDS\n0.95\nPOLR\nthin.polar\n500000\n"
                   "EDIT\n1\nLIFT\n-3\n5.6\n1.6\n-0.7\n-0.12\n\nOPER\nADVA\n0.2\n\n")
    rotor = propeller()
    rotor.set_section(at=0.25)
    rotor.set_section(at=0.6)
    rotor.load_polar("thin.polar", reynolds=500000.0, at=0.95)
    rotor.set_section(**ROOT, at=0.25)
    res = rotor.solve(advance_ratio=0.2)
    assert res.converged
    assert res.report() == reports(text)[-1]
    kinds = [(s["r_over_R"], s["kind"]) for s in rotor.sections]
    assert kinds == [(pytest.approx(0.25), "parametric"), (pytest.approx(0.6), "parametric"),
                     (pytest.approx(0.95), "polar")]
    assert rotor.sections[2]["rows"] == 29
    assert rotor.sections[0]["cl_max"] == pytest.approx(1.6)
    # The section at 0.6 is a copy of the root as it was then: start-up values.
    assert rotor.sections[1]["cl_max"] == pytest.approx(1.5)


def test_first_radius_places_the_one_section_and_a_thinner_tip_lowers_thrust():
    rotor = propeller()
    base = rotor.solve(advance_ratio=0.2).thrust
    assert rotor.sections[0]["r_over_R"] is None
    rotor.set_section(**ROOT, at=0.2)
    assert len(rotor.sections) == 1 and rotor.sections[0]["r_over_R"] == pytest.approx(0.2)
    rotor.set_section(**TIP, at=0.9)
    assert len(rotor.sections) == 2
    thick_thin = rotor.solve(advance_ratio=0.2).thrust
    rotor.clear_sections()
    assert len(rotor.sections) == 1 and rotor.sections[0]["r_over_R"] is None
    # Back to one section: the edited one (the tip), along the whole blade.
    assert rotor.section["cl_max"] == pytest.approx(1.1)
    rotor.set_section(zero_lift_deg=0.0, lift_slope=6.28, cl_max=1.5, cl_min=-0.5, cm=-0.1)
    assert rotor.solve(advance_ratio=0.2).thrust == base
    # Both sections lift from a negative zero-lift angle (-3 and -0.5 deg,
    # against 0 for the start-up section): more lift at the same blade angles.
    assert thick_thin > base


@pytest.mark.parametrize("call, words", [
    (lambda r: r.set_section(cl_max=1.2), "say which with at=r_over_R"),
    (lambda r: r.set_section(cl_max=1.2, at=1.5), "between 0 and 1"),
    (lambda r: r.set_section(lift_slope=-1.0, at=0.5), "must be positive"),
    (lambda r: r.load_polar("none.polar", reynolds=1e5, at=0.5), "not found"),
    (lambda r: r.load_polar("bad.polar", reynolds=1e5, at=0.5), "line 3: alpha does not increase"),
    (lambda r: r.load_polar("thin.polar", reynolds=-1.0, at=0.5), "must be positive"),
], ids=["no_radius", "radius_outside", "bad_slope", "missing_file", "bad_table", "bad_reynolds"])
def test_refusals_leave_the_sections_as_they_were(call, words, scratch_folder):
    shutil.copy(POLAR, "thin.polar")
    with open("bad.polar", "w") as f:
        f.write("# falls\n0 0.2 0.01\n-1 0.1 0.01\n")
    rotor = propeller()
    rotor.set_section(**ROOT, at=0.2)
    rotor.set_section(**TIP, at=0.9)
    before = rotor.sections
    res = rotor.solve(advance_ratio=0.2)
    with pytest.raises(ValueError, match=words):
        call(rotor)
    assert rotor.sections == before
    assert rotor.result().thrust == res.thrust


def test_save_and_load_keep_every_section_and_the_polar(scratch_folder):
    rotor = propeller()
    rotor.set_section(**ROOT, at=0.2)
    rotor.load_polar(POLAR, reynolds=500000.0, at=0.9)
    res = rotor.solve(advance_ratio=0.2)
    rotor.save("two.rst")
    back = dravik.Rotor()
    again = back.load("two.rst")
    assert back.sections == rotor.sections
    assert again.report() == res.report()
    back.save("again.rst")
    assert open("again.rst").read() == open("two.rst").read()


def test_design_lift_is_held_to_the_limits_of_the_hub_and_tip_sections():
    design = dict(blades=2, tip_radius=0.9, hub_radius=0.1, speed=50.0, rpm=2400.0,
                  thrust=800.0)
    rotor = propeller()
    rotor.set_section(**ROOT, at=0.1)  # CL up to 1.6 at the hub
    rotor.set_section(**TIP, at=1.0)   # CL up to 1.1 at the tip
    # A hub lift of 1.3 lies within the hub section's range: designed.
    assert rotor.copy().design(hub_cl=1.3, tip_cl=0.5, **design).converged
    # The same lift at the tip lies beyond the tip section's: refused with its limits.
    with pytest.raises(ValueError, match=r"CLmin = -0\.4 CLmax = 1\.1"):
        rotor.design(hub_cl=0.6, tip_cl=1.3, **design)
