"""The rest of the program through the module: structures, acoustics,
slipstream files, nacelle and wake body, the case list and the sweep, each
against the console's output for the same session; the per-station
quantities and coefficients against independent relations."""
import math
import os
import re
import shutil

import numpy as np
import pytest

import dravik
from conftest import EXAMPLES, ROOT, arbi_script, console, propeller

SOLVED = arbi_script() + "OPER\nADVA\n0.2\n\n"


def solved():
    rotor = propeller()
    res = rotor.solve(advance_ratio=0.2)
    assert res.converged
    return rotor, res


# ---- Structures ----

def test_bend_matches_the_console_report_and_mass_line():
    shutil.copy(os.path.join(EXAMPLES, "propeller.str"), "blade.str")
    out = console(SOLVED + "BEND\nREAD\nblade.str\nEVAL\nWRIT\nconsole.txt\n\n")
    rotor, _ = solved()
    b = rotor.bend("blade.str")
    assert b.converged and b.iterations >= 1
    # The console's report, to the printed digits, and the file BEND WRIT wrote.
    assert b.report() in out
    assert b.report(every_station=True) == open("console.txt").read()
    mass = re.search(r"Blade mass =\s*(\S+)\s+rotational inertia =\s*(\S+)", out)
    assert f"{b.mass:.3f}" == mass.group(1) and f"{b.inertia:.3f}" == mass.group(2)
    # Every row of the file report from the arrays: displacements in metres
    # are the report's u/R and w/R times R.
    text = b.report(every_station=True)
    for k in range(len(b.r_over_R)):
        row = (f" {k + 1:2d}{b.r_over_R[k]:7.3f}{b.u_m[k] / 0.9:7.3f}{b.w_m[k] / 0.9:7.3f}"
               f"{b.twist_deg[k]:7.2f}{b.Mz_Nm[k]:9.2f}{b.Mx_Nm[k]:9.2f}{b.torsion_Nm[k]:9.2f}"
               f"{b.tension_N[k]:9.1f}\n")
        strain = (f" {k + 1:2d}{b.r_over_R[k]:7.3f}{b.Ex_1e3[k]:8.3f}{b.Ez_1e3[k]:8.3f}"
                  f"{b.Ey_1e3[k]:8.3f}{b.Emax_1e3[k]:8.3f}{b.shear_1e3[k]:8.3f}\n")
        assert row in text and strain in text, k
    assert b.to_dataframe().columns[1] == "u_m"


def test_bend_from_arrays_equals_bend_from_the_file():
    lines = open(os.path.join(EXAMPLES, "propeller.str")).read().split("\n")[3:]
    values = np.array([float(x) for l in lines for x in l.split()]).reshape(-1, 11)
    names = ["ei_edgewise", "ei_flapwise", "ea", "gj", "ek", "mass_per_length",
             "twist_inertia", "mass_center_xc", "elastic_axis_xc", "fibre_distance"]
    cols = {"radius": values[:, 0], **{n: values[:, k + 1] for k, n in enumerate(names)}}
    a, _ = solved()
    b, _ = solved()
    fa = a.bend(os.path.join(EXAMPLES, "propeller.str"))
    fb = b.bend(cols)
    assert fa.report(every_station=True) == fb.report(every_station=True)
    assert fa.mass == fb.mass


def test_bend_refusals_leave_the_rotor_as_it_was():
    rotor = propeller()
    with pytest.raises(ValueError, match="No operating point calculated yet"):
        rotor.bend(os.path.join(EXAMPLES, "propeller.str"))
    rotor.solve(advance_ratio=0.2)
    with pytest.raises(ValueError, match="Structural properties not available"):
        rotor.bend()
    with pytest.raises(ValueError, match="not found"):
        rotor.bend("none.str")
    open("short.str", "w").write("a\nb\nc\n0.1 1 1 1 1 0 1 0 0.25 0.25 0.01\n")
    with pytest.raises(ValueError, match="At least two complete stations"):
        rotor.bend("short.str")
    with pytest.raises(ValueError, match="unknown property column"):
        rotor.bend({"radius": [0.1, 0.9], "stiffness": [1, 1]})
    with pytest.raises(ValueError, match="Structural properties not available"):
        rotor.bend()


def test_bend_reset_and_apply_twist():
    rotor, res = solved()
    b = rotor.bend(os.path.join(EXAMPLES, "propeller.str"))
    before = rotor.geometry["beta_deg"].copy()
    tip = rotor.apply_twist()
    # SETS keeps the working angles; the tip deflection is the mean twist
    # of the last station's two nodes, which the report rounds at its inner node.
    assert abs(tip - b.twist_deg[-1]) < 0.05
    assert np.array_equal(rotor.geometry["beta_deg"], before)
    with pytest.raises(ValueError, match="No operating point"):
        rotor.bend()  # the blade changed: no solution to load it with
    rotor.solve(advance_ratio=0.2)
    rotor.bend_reset()
    again = rotor.bend()
    assert again.converged


# ---- Acoustics ----

def test_noise_levels_match_the_console_and_the_pure_tone_relations():
    out = console(SOLVED + "NOIS\n0 0 -5\n0.1\n\n\n")
    rotor, res = solved()
    n = rotor.noise((0.0, 0.0, -5.0), area_ratio=0.1)
    assert n.table.strip() in out
    printed = re.findall(r"^\s+(\d+)\s+(\d+\.\d\d)$", out, re.M)
    assert [f"{x:.2f}" for x in n.level_peak_dB] == [p[1] for p in printed[-16:]]
    # A tone of peak amplitude A has rms A / sqrt(2): 20 log10(sqrt 2) dB less.
    assert np.allclose(n.level_peak_dB - n.level_rms_dB, 20 * math.log10(math.sqrt(2)), atol=1e-4)
    assert np.allclose(n.level_rms_dB, 20 * np.log10(n.amplitude_Pa / math.sqrt(2) / 20e-6),
                       atol=1e-3)
    # Harmonic n of the blade-passing frequency: n B rpm / 60.
    assert np.allclose(n.frequency_Hz, np.arange(1, 17) * 2 * res.rpm / 60.0, rtol=1e-6)
    assert n.blade_passage == pytest.approx(60.0 / (2 * res.rpm), rel=1e-5)
    assert len(n.time) == len(n.pressure) == 91


def test_noise_refusals():
    rotor = propeller()
    with pytest.raises(ValueError, match="No operating point calculated yet"):
        rotor.noise((0, 0, -5))
    rotor.solve(advance_ratio=0.2)
    with pytest.raises(ValueError, match="Area ratio must lie between 0 and 1"):
        rotor.noise((0, 0, -5), area_ratio=1.5)
    with pytest.raises(ValueError, match="finite"):
        rotor.noise((0, float("nan"), -5))


# ---- Slipstream, nacelle, wake body ----

def test_slipstream_file_equals_the_console_vsav_file():
    console(SOLVED + "VSAV\nconsole.dat\n")
    rotor, _ = solved()
    p = rotor.slipstream("module.dat")
    assert open("module.dat").read() == open("console.dat").read()
    table = np.loadtxt("console.dat")
    assert np.allclose(table, np.column_stack([p.r_m, p.axial_m_s, p.tangential_m_s]),
                       rtol=1e-6)


def test_load_slipstream_is_vloa_and_clear_removes_it():
    shutil.copy(os.path.join(EXAMPLES, "slipstream.dat"), "s.dat")
    out = console(SOLVED + "VLOA\ns.dat\n0.5\n-1\nOPER\nADVA\n0.2\n\n")
    rotor = propeller()
    rotor.load_slipstream("s.dat", axial_weight=0.5, tangential_weight=-1.0)
    file = np.loadtxt("s.dat")
    ext = rotor.external_slipstream
    assert np.allclose(ext.axial_m_s, 0.5 * file[:, 1]) and np.allclose(
        ext.tangential_m_s, -file[:, 2])
    res = rotor.solve(advance_ratio=0.2)
    assert f"{res.thrust:10.2f}" in out
    rotor.clear_slipstream()
    assert len(rotor.external_slipstream) == 0


@pytest.mark.parametrize("r, axial, tangential, weights, words", [
    ([0.5, 0.3, 0.9], [1, 1, 1], [0, 0, 0], (1, 1), "Profile radii must increase"),
    ([0.5], [1], [0], (1, 1), "fewer than two points"),
    ([0.1, 0.5], [1, 1], [0, 0], (1.5, 1), "Axial velocity weight"),
    ([0.1, 0.5], [1, 1], [0, 0], (1, -2), "Tangential velocity weight"),
    ([0.1, 0.5], [1, 1], [0], (1, 1), "same length"),
])
def test_set_slipstream_refusals_keep_the_stored_profile(r, axial, tangential, weights, words):
    rotor = propeller()
    rotor.set_slipstream([0.2, 0.6, 1.0], [1.0, 2.0, 3.0], [0.0, 0.5, 0.0])
    with pytest.raises(ValueError, match=words):
        rotor.set_slipstream(r, axial, tangential, axial_weight=weights[0],
                             tangential_weight=weights[1])
    assert rotor.external_slipstream.r_m.tolist() == pytest.approx([0.2, 0.6, 1.0])


def test_nacelle_and_wake_radius_as_nace_and_wakr():
    shutil.copy(os.path.join(EXAMPLES, "nacelle.dat"), "n.dat")
    out = console(arbi_script() + "NACE\nn.dat\nOPER\nADVA\n0.2\n\n")
    rotor = propeller()
    nac = rotor.set_nacelle("n.dat")
    radius = re.search(r"displacement body radius r/R:\s*(\S+)", out).group(1)
    assert f"{nac['body_radius']:.3f}" == radius
    res = rotor.solve(advance_ratio=0.2)
    assert f"{res.thrust:10.2f}" in out
    # The nacelle's velocity is part of the undisturbed axial velocity, not
    # of the induced one: the triangle closes with both.
    omega = res.rpm * math.pi / 30
    wt = omega * res.r_over_R * 0.9 - res.induced_tangential
    wa = 50.0 * (1.0 + res.nacelle_velocity) + res.induced_axial
    assert np.any(np.abs(res.nacelle_velocity) > 1e-3)
    assert np.allclose(np.hypot(wt, wa), res.relative_speed, rtol=1e-4)
    # The same body from arrays.
    rows = np.loadtxt("n.dat", skiprows=1)
    first = np.loadtxt("n.dat", max_rows=1)
    again = propeller().set_nacelle(x=rows[:, 0], area=rows[:, 1], disk_x=first[0],
                                    reference_area=first[1])
    assert np.array_equal(again["nacelle_velocity"], nac["nacelle_velocity"])
    with pytest.raises(ValueError, match="OPEN error"):
        rotor.set_nacelle("none.dat")

    out = console(arbi_script() + "WAKR\n0.2\nOPER\nADVA\n0.2\n\n")
    rotor = propeller()
    rotor.set_wake_radius(0.2)
    assert f"{rotor.solve(advance_ratio=0.2).thrust:10.2f}" in out
    with pytest.raises(ValueError, match="must not be negative"):
        rotor.set_wake_radius(-0.1)


# ---- Cases and sweep ----

def test_case_list_matches_the_console_list_and_recall_solves_it():
    out = console(SOLVED + "OPER\nADDC\nVELO\n40\nADVA\n0.15\nADDC\nCASE\n1\n\n")
    rotor, _ = solved()
    rotor.add_case()
    rotor.solve(advance_ratio=0.15, speed=40.0)
    rotor.add_case()
    t = rotor.cases
    assert len(t) == 2
    for k in range(2):
        row = (f"\n{k + 1:3d}{t.advance_ratio[k]:9.4f}{t.tip_angle_deg[k]:8.2f}"
               f"{t.speed_m_s[k]:9.2f}{t.altitude_km[k]:7.1f}")
        assert row in out
    res = rotor.recall_case(1)
    assert res.converged and res.speed == 50.0 and res.advance_ratio == pytest.approx(0.2)
    assert f"{res.thrust:10.2f}" in out
    with pytest.raises(ValueError, match="case number"):
        rotor.recall_case(3)
    rotor.clear_cases()
    with pytest.raises(ValueError, match="No cases saved"):
        rotor.recall_case(1)


def test_add_case_needs_an_altitude_when_the_fluid_was_given():
    rotor, _ = solved()
    rotor.set_fluid(density=1.2)
    rotor.solve(advance_ratio=0.2)
    with pytest.raises(ValueError, match="altitude_km"):
        rotor.add_case()
    rotor.add_case(altitude_km=1.0)
    assert rotor.cases.altitude_km.tolist() == [1.0]


def test_sweep_stores_the_cases_the_console_sweep_stores():
    out = console(SOLVED + "OPER\nPLOT\n3\n5\n0.1\n0.3\nCASE\n0\n\n")
    rotor, res = solved()
    before = rotor.result().report()
    s = rotor.sweep(advance_ratio=(0.1, 0.3, 5))
    assert len(s) == 5 and s.advance_ratio.tolist() == pytest.approx([0.1, 0.15, 0.2, 0.25, 0.3])
    t = rotor.cases
    for k in range(5):
        assert f"\n{k + 1:3d}{t.advance_ratio[k]:9.4f}{t.tip_angle_deg[k]:8.2f}" in out
    # Independent values: the point at 0.2 is the solve at 0.2.
    k = 2
    assert s.efficiency[k] == pytest.approx(res.efficiency, rel=1e-5)
    assert s.thrust_2CT_over_pi[k] == pytest.approx(
        2 / math.pi * res.thrust / (res.density * 50.0**2 * 0.9**2), rel=1e-5)
    assert rotor.result().report() == before
    with pytest.raises(ValueError, match="At least 2"):
        rotor.sweep(advance_ratio=(0.1, 0.3, 1))
    with pytest.raises(ValueError, match="must differ"):
        rotor.sweep(advance_ratio=(0.2, 0.2, 3))
    assert len(rotor.cases) == 5


# ---- Station quantities and coefficients ----

def trapezoid(y, x):
    return float(np.sum((y[1:] + y[:-1]) * (x[1:] - x[:-1])) / 2)


@pytest.mark.parametrize("windmill", [False, True])
def test_span_loads_integrate_to_thrust_and_torque(windmill):
    rotor = propeller()
    if windmill:
        rotor.reflect_section()
        res = rotor.solve(advance_ratio=0.5)
    else:
        res = rotor.solve(advance_ratio=0.2)
    assert res.converged
    r = res.r_over_R * res.tip_radius
    # Extend to hub and tip with the end values' slopes: the stations are
    # mid-points of their intervals.
    x = np.concatenate([[res.hub_radius], r, [res.tip_radius]])
    for load, total in ((res.dT_dr, res.thrust), (res.dQ_dr, res.torque)):
        y = np.concatenate([[load[0]], load, [0.0]])
        assert trapezoid(y, x) == pytest.approx(total, rel=0.03)
    # Summed over the station widths the loads are exact to rounding.
    edges = np.concatenate([[res.hub_radius], (r[1:] + r[:-1]) / 2, [res.tip_radius]])
    assert abs(np.sum(res.dT_dr * np.diff(edges)) - res.thrust) < 0.005 * abs(res.thrust) + 1.0


def test_station_angles_velocities_and_circulation_are_consistent():
    rotor, res = solved()
    # alpha + phi is the blade angle.
    assert np.allclose(res.alpha_deg + res.phi_deg, res.beta_deg, atol=1e-4)
    # The report's section Mach number is W / a.
    assert np.allclose(res.relative_speed, res.mach * res.speed_of_sound, rtol=1e-5)
    # Gamma = (Gamma / V R) V R.
    assert np.allclose(res.circulation_dim, res.circulation * 50.0 * 0.9, rtol=1e-6)
    # Velocity triangle: W^2 = (Omega r - vt)^2 + (V + va)^2 with the induced
    # velocity normal to W.
    omega = res.rpm * math.pi / 30
    r = res.r_over_R * 0.9
    wt = omega * r - res.induced_tangential
    wa = 50.0 + res.induced_axial
    assert np.allclose(np.hypot(wt, wa), res.relative_speed, rtol=1e-4)
    assert np.allclose(np.degrees(np.arctan2(wa, wt)), res.phi_deg, atol=1e-3)
    assert np.allclose(res.induced_axial * wa, res.induced_tangential * wt,
                       atol=1e-3 * 50.0**2)
    # Kutta-Joukowski with drag, summed over the blade: rho B Gamma wt less
    # the drag's axial part (1/2) rho W c cd B wa gives the thrust to 0.5 %
    # (the solution's far-wake form of the inviscid thrust differs from the
    # local one only by the wake's contraction).
    rho, blades, c = res.density, 2, res.c_over_R * 0.9
    local = rho * blades * res.circulation_dim * wt - 0.5 * rho * res.relative_speed * c * res.cd * blades * wa
    edges = np.concatenate([[res.hub_radius], (r[1:] + r[:-1]) / 2, [0.9]])
    assert np.sum(local * np.diff(edges)) == pytest.approx(res.thrust, rel=0.005)


def test_coefficients_both_communities_use():
    rotor, res = solved()
    n = res.rpm / 60.0
    d = 1.8
    rho = res.density
    assert res.CT == pytest.approx(res.thrust / (rho * n**2 * d**4), rel=1e-5)
    assert res.CP == pytest.approx(res.power / (rho * n**3 * d**5), rel=1e-5)
    assert res.J == pytest.approx(50.0 / (n * d), rel=1e-5)
    assert res.efficiency == pytest.approx(res.J * res.CT / res.CP, rel=1e-5)
    area = math.pi * 0.9**2
    assert res.power_coefficient == pytest.approx(res.power / (0.5 * rho * 50.0**3 * area),
                                                  rel=1e-5)
    assert res.thrust_coefficient == pytest.approx(res.thrust / (0.5 * rho * 50.0**2 * area),
                                                   rel=1e-5)
    assert res.tip_speed_ratio == pytest.approx(n * 2 * math.pi * 0.9 / 50.0, rel=1e-5)


def test_a_windmill_stays_below_the_betz_limit():
    rotor = propeller()
    rotor.reflect_section()
    res = rotor.solve(advance_ratio=0.5)
    assert res.converged
    assert -res.power_coefficient < 16 / 27


# ---- Small faults ----

def test_read_map_gives_tip_values_only_with_the_entry_advance_ratio():
    rotor, res = solved()
    m = rotor.map(J=(0.5, 0.7, 0.1), Cp=(0.02, 0.06, 0.02), dump="m.map")
    plain = dravik.read_map("m.map")
    assert plain.reynolds_tip_millions is None and plain.mach_tip is None
    back = dravik.read_map("m.map", entry_advance_ratio=res.advance_ratio)
    assert back.mach_tip == pytest.approx(m.mach_tip, rel=1e-6)
    assert back.reynolds_tip_millions == pytest.approx(m.reynolds_tip_millions, rel=1e-6)


def test_a_refused_station_table_raises_one_clean_line():
    rows = np.array([[0.15, 0.08, 58.8], [0.5, 0.1, 30.0], [0.4, 0.1, 25.0], [1.0, 0.05, 14.0]])
    with pytest.raises(ValueError) as e:
        dravik.Rotor.from_stations(blades=2, tip_radius=0.9, hub_radius=0.13,
                                   r_over_R=rows[:, 0], c_over_R=rows[:, 1],
                                   beta_deg=rows[:, 2], speed=50.0)
    assert str(e.value) == "Radii must monotonically increase (station 3)"


def test_no_negative_zeros_in_a_stalled_solution():
    rotor = propeller()
    res = rotor.solve(advance_ratio=0.05)
    for name in ("cd", "cl", "dT_dr", "dQ_dr", "induced_axial", "circulation"):
        a = getattr(res, name)
        if a is not None:
            assert not np.any((a == 0) & np.signbit(a)), name


# ---- Layers ----

def test_the_module_includes_nothing_from_the_menus():
    folder = os.path.join(ROOT, "python")
    for name in sorted(os.listdir(folder)):
        if name.endswith((".cpp", ".h")):
            text = open(os.path.join(folder, name)).read()
            assert '#include "menus/' not in text, name


# ---- Data shapes ----

def test_result_dataframe_has_a_row_per_station_and_units_in_names():
    pd = pytest.importorskip("pandas")
    rotor, res = solved()
    df = res.to_dataframe()
    assert len(df) == len(res.r_over_R) and df.index.name == "station" and df.index[0] == 1
    for column, name in (("dT_dr_N_per_m", "dT_dr"), ("relative_speed_m_s", "relative_speed"),
                         ("beta_deg", "beta_deg"), ("circulation_over_VR", "circulation")):
        assert np.array_equal(df[column].to_numpy(), getattr(res, name)), column
    assert df["stalled"].tolist() == list(res.stalled)


def test_batch_and_sweep_dataframes_have_a_row_per_point():
    pytest.importorskip("pandas")
    rotor, _ = solved()
    b = rotor.solve_many(thrust=np.array([500.0, 1e6, 800.0]))
    df = b.to_dataframe()
    assert df["converged"].tolist() == [True, False, True]
    assert df["thrust_N"][0] == b[0].thrust and np.isnan(df["thrust_N"][1])
    s = rotor.sweep(advance_ratio=(0.1, 0.3, 3)).to_dataframe()
    assert s["J"].to_numpy() == pytest.approx(np.pi * np.array([0.1, 0.2, 0.3]))


def test_map_as_xarray_dataset_over_j_and_cp():
    pytest.importorskip("xarray")
    rotor, _ = solved()
    m = rotor.map(J=(0.4, 1.6, 0.4), Cp=(0.02, 0.14, 0.04))
    ds = m.to_xarray()
    assert ds["efficiency"].dims == ("J", "Cp")
    assert np.array_equal(ds["efficiency"].to_numpy(), m.efficiency)
    assert np.array_equal(ds["beta75_deg"].to_numpy(), m.beta75_deg)
    for i in range(len(m.J)):
        row = ds["computed"].to_numpy()[i]
        k = np.arange(1, len(m.Cp) + 1)
        expect = (m.first_index[i] > 0) & (k >= m.first_index[i]) & (k <= m.last_index[i])
        assert np.array_equal(row, expect)
    # The points marked computed have a positive efficiency.
    assert np.all(ds["efficiency"].to_numpy()[ds["computed"].to_numpy()] > 0)


def test_a_conversion_without_pandas_names_the_package(monkeypatch):
    import sys
    rotor, res = solved()
    monkeypatch.setitem(sys.modules, "pandas", None)
    with pytest.raises(ImportError, match="python3-pandas"):
        res.to_dataframe()
    monkeypatch.setitem(sys.modules, "xarray", None)
    with pytest.raises(ImportError, match="python3-xarray"):
        rotor.map(J=(0.5, 0.6, 0.1), Cp=(0.02, 0.04, 0.02)).to_xarray()


def test_readme_python_examples_run_as_printed(tmp_path):
    # The python blocks of the README's Python section, run in order from
    # the repository folder; they write only into a scratch copy of it.
    text = open(os.path.join(ROOT, "README.md")).read()
    section = text[text.index("## Python module"):text.index("## Performance")]
    blocks = re.findall(r"```python\n(.*?)```", section, re.S)
    assert len(blocks) >= 2
    for name in ("examples",):
        shutil.copytree(os.path.join(ROOT, name), tmp_path / name)
    os.chdir(tmp_path)
    scope = {}
    for block in blocks:
        exec(compile(block, "README.md", "exec"), scope)
    assert scope["n"].level_peak_dB[0] == pytest.approx(104.29, abs=0.005)
    assert scope["n"].frequency_Hz[0] == pytest.approx(88.42, abs=0.005)
    assert scope["s"].efficiency.shape == (5,)
    assert scope["m"]["mass"] == pytest.approx(1.810, abs=0.0005)
    assert scope["tip"] == pytest.approx(-0.750, abs=0.0005)
    assert open("section.txt").read().split("\n")[3] == (
        " Zero-lift alpha (deg):   0.00        Minimum Cd           : 0.0130")


def test_interpolate_is_inte():
    out = console(arbi_script() + "INTE\n0.3\n0.6\n0.9\n0\nn\n")
    rotor = propeller()
    g = rotor.interpolate([0.3, 0.6, 0.9])
    for x, c, b in zip(g["r_over_R"], g["chord_m"], g["beta0_deg"]):
        assert f"\n{x:6.3f}{x * 0.9:7.3f}{c:8.4f}{b:7.2f}" in out
    with pytest.raises(ValueError, match="Radii must monotonically increase"):
        rotor.interpolate([0.6, 0.3])
    with pytest.raises(ValueError, match="Radii must be between"):
        rotor.interpolate([0.05])


def test_interpolate_writes_the_table_inte_saves():
    out = console(arbi_script() + "INTE\n0.3\n0.6\n0.9\n0\ny\ninte.txt\n")
    assert "New disk file created." in out
    rotor = propeller()
    rotor.interpolate([0.3, 0.6, 0.9], path="module.txt")
    assert open("module.txt", "rb").read() == open("inte.txt", "rb").read()
    with pytest.raises(ValueError, match="could not be created"):
        rotor.interpolate([0.3], path=os.path.join("no_such_folder", "inte.txt"))
