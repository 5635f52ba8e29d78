"""Generated station tables and generated sequences of calls on rotors.

Whatever the values (extreme finite ones, zeros, negatives, NaN, Inf,
arrays of unequal lengths) and whatever the order of the calls, the module
keeps its promises:
- a call returns or raises ValueError / TypeError; the interpreter survives
  and no call hangs (a call that runs past CALL_SECONDS ends the run with a
  traceback of where it stood);
- a converged result has finite figures; a failed one has None for them;
- a failed solve, design or re-twist, and any refused call, leave the
  rotor's geometry exactly as it was; no call leaves NaN or Inf in it;
- every file save() writes loads back and re-solves.

The runs are derandomized so that every run tries the same cases;
DRAVIK_HYPOTHESIS_EXAMPLES=<n> runs n cases per test instead (a longer
search), and no example database is written.
"""
import contextlib
import faulthandler
import math
import os
import re
import sys
import tempfile

import numpy as np
import pytest
from hypothesis import HealthCheck, given, settings
from hypothesis import strategies as st
from hypothesis.configuration import set_hypothesis_home_dir
from hypothesis.stateful import RuleBasedStateMachine, initialize, invariant, rule

import dravik
from conftest import arbi_rows, propeller

# Nothing in the checkout: hypothesis keeps its caches (the character table
# of generated text) in the temporary folder, and no example database.
set_hypothesis_home_dir(os.path.join(tempfile.gettempdir(), f"dravik-hypothesis-{os.getuid()}"))

EXAMPLES_ENV = os.environ.get("DRAVIK_HYPOTHESIS_EXAMPLES")
CALL_SECONDS = 120

ROWS = arbi_rows()
FIGURES = ("thrust", "torque", "power", "efficiency", "rpm", "thrust_nacelle", "thrust_coef",
           "efficiency_induced", "efficiency_ideal", "ct", "cp", "J", "advance_ratio",
           "wake_advance_ratio")
COLUMNS = ("r_over_R", "c_over_R", "beta_deg", "cl", "cd", "reynolds", "mach",
           "local_efficiency_induced", "local_efficiency_profile", "nacelle_velocity",
           "circulation")


def bounded(examples):
    """Settings of one test: `examples` cases unless the environment asks for
    more; derandomized, no deadline (a solve under a sanitizer is slow), no
    database in the checkout."""
    n = int(EXAMPLES_ENV) if EXAMPLES_ENV else examples
    return settings(max_examples=n, deadline=None, derandomize=True, database=None,
                    suppress_health_check=[HealthCheck.too_slow, HealthCheck.data_too_large,
                                           HealthCheck.filter_too_much,
                                           HealthCheck.function_scoped_fixture],
                    stateful_step_count=12)


@contextlib.contextmanager
def watched():
    """A call that hangs would stop the suite for good: past CALL_SECONDS the
    process prints every thread's traceback and ends, failing the run."""
    faulthandler.dump_traceback_later(CALL_SECONDS, exit=True, file=sys.stderr)
    try:
        yield
    finally:
        faulthandler.cancel_dump_traceback_later()


# ---- values ----

EDGES = [0.0, -0.0, 1.0, -1.0, 1e-38, -1e-38, 1e-30, 1e30, -1e30, 3.4e38, -3.4e38,
         float("nan"), float("inf"), float("-inf")]


def wild():
    """Any single-precision value, the edges often."""
    return st.one_of(st.sampled_from(EDGES),
                     st.floats(width=32, allow_nan=True, allow_infinity=True))


def near(lo, hi):
    """A usable value most of the time, an edge now and then."""
    lo, hi = float(np.float32(lo)), float(np.float32(hi))
    usable = st.floats(lo, hi, width=32)
    return st.one_of(usable, usable, usable, wild())


@st.composite
def station_table(draw):
    """r/R, c/R and blade angle columns: the example's with a few values
    changed, scaled or cut, or three columns drawn afresh (lengths free)."""
    if draw(st.booleans()):
        cols = [ROWS[:, k].astype(np.float32).copy() for k in range(3)]
        for _ in range(draw(st.integers(0, 3))):
            k = draw(st.integers(0, 2))
            i = draw(st.integers(0, len(cols[k]) - 1))
            cols[k][i] = draw(wild())
        if draw(st.integers(0, 4)) == 0:
            k = draw(st.integers(0, 2))
            with np.errstate(over="ignore", invalid="ignore"):  # Inf and NaN are wanted
                cols[k] = cols[k] * np.float32(draw(near(-2.0, 40.0)))
        if draw(st.integers(0, 4)) == 0:
            k = draw(st.integers(0, 2))
            cols[k] = cols[k][:draw(st.integers(0, len(cols[k])))]
        return cols
    n = draw(st.integers(0, 45))
    lengths = [n, n, n] if draw(st.booleans()) else [draw(st.integers(0, 45)) for _ in range(3)]
    element = [near(0.0, 1.0), near(0.0, 0.3), near(-10.0, 80.0)]
    cols = [np.array(draw(st.lists(element[k], min_size=lengths[k], max_size=lengths[k])),
                     dtype=np.float32) for k in range(3)]
    if draw(st.booleans()):
        cols[0] = np.sort(cols[0])
    return cols


def rotor_shape():
    return st.fixed_dictionaries({
        "blades": st.one_of(st.integers(1, 8), st.sampled_from([0, -1, 100, 101, 2147483647])),
        "tip_radius": near(0.05, 10.0),
        "hub_radius": near(0.0, 0.3),
        "speed": near(1.0, 150.0),
    })


# ---- the promises ----

# The rotor's shape; the operating point (speed, advance ratio) is not in it.
SHAPE = ("blades", "tip_radius", "hub_radius", "body_radius", "r_over_R", "c_over_R",
         "beta_deg")


def geometry(rotor):
    g = rotor.geometry
    return {k: np.array(g[k]) for k in SHAPE}


def assert_same_geometry(after, before, call):
    assert after.keys() == before.keys()
    for k in before:
        assert np.array_equal(after[k], before[k], equal_nan=True), (
            f"{call} changed {k}: {before[k]} -> {after[k]}")


def assert_finite_geometry(rotor, call):
    for k, v in rotor.geometry.items():
        assert np.all(np.isfinite(v)), f"after {call} the rotor's {k} is not finite: {v}"


def check_result(res, call):
    """A result holds finite figures when it converged, None when not."""
    assert isinstance(res, dravik.Result)
    if res.converged:
        for name in FIGURES:
            v = getattr(res, name)
            assert v is not None, f"{call}: converged but {name} is None"
            assert math.isfinite(v), f"{call}: converged with {name} = {v}"
        for name in COLUMNS:
            v = getattr(res, name)
            assert v is not None, f"{call}: converged but {name} is None"
            assert np.all(np.isfinite(v)), f"{call}: converged with {name} = {v}"
    else:
        for name in FIGURES + COLUMNS + ("stalled",):
            assert getattr(res, name) is None, f"{call}: not converged, {name} = {getattr(res, name)}"
    # The text forms work either way (a failed point whose report would
    # divide by zero has none: that is refused). A converged report holds
    # no NaN or Inf. The report of a failed iterate is not checked: a
    # re-twist that fails (lift slope 1e-38) still shows its last iterate's
    # blade angles as Inf.
    try:
        text = res.report()
    except ValueError:
        assert not res.converged, f"{call}: converged but no report"
    else:
        if res.converged:
            assert not re.search(r"\b(NaN|nan|Inf|inf)\b", text), text
    repr(res)


def check_batch(batch, count, call):
    assert len(batch) == count
    mask = np.asarray(batch.converged)
    for name in ("thrust", "power", "efficiency", "rpm", "advance_ratio"):
        v = np.asarray(getattr(batch, name))
        assert v.shape == (count,)
        assert np.all(np.isfinite(v[mask])), f"{call}: converged {name} not finite: {v}"
        assert np.all(np.isnan(v[~mask])), f"{call}: failed {name} not NaN: {v}"
    for k in range(count):
        check_result(batch[k], f"{call}[{k}]")


def attempt(rotor, call, fn, *, keeps_geometry=False):
    """Runs fn(); a refusal must be ValueError or TypeError and leave the
    geometry as it was. Returns what fn returned, or None when refused."""
    before = geometry(rotor)
    try:
        with watched():
            out = fn()
    except (ValueError, TypeError) as e:
        assert str(e), f"{call}: refused without words"
        assert_same_geometry(geometry(rotor), before, f"refused {call}")
        return None
    if keeps_geometry:
        assert_same_geometry(geometry(rotor), before, call)
    if isinstance(out, dravik.Result):
        check_result(out, call)
        if not out.converged:
            assert_same_geometry(geometry(rotor), before, f"failed {call}")
    assert_finite_geometry(rotor, call)
    return out


def check_restart(path, call):
    """A file save() wrote loads into a new rotor and into a used one, solved."""
    with watched():
        fresh = dravik.Rotor.from_restart(path)
    res = fresh.result()
    check_result(res, f"{call}: loaded")
    assert res.converged, f"{call}: the saved file does not re-solve: {res.messages}"
    assert_finite_geometry(fresh, f"{call}: loaded")
    other = propeller()
    with watched():
        again = other.load(path)
    check_result(again, f"{call}: loaded again")
    assert again.converged, again.messages
    assert_same_geometry(geometry(other), geometry(fresh), f"{call}: two loads")


# ---- station tables ----

@bounded(150)
@given(table=station_table(), shape=rotor_shape())
def test_generated_station_tables(table, shape, tmp_path_factory):
    """A table makes a rotor with finite geometry, or is refused with the
    rotor kept; a rotor it makes solves or fails cleanly, and saves files
    that load back."""
    r, c, b = table
    args = dict(shape, r_over_R=r, c_over_R=c, beta_deg=b)
    try:
        with watched():
            made = dravik.Rotor.from_stations(**args)
    except (ValueError, TypeError):
        made = None
    if made is not None:
        assert_finite_geometry(made, "from_stations")
    rotor = propeller()
    rotor.solve(advance_ratio=0.2)
    changed = attempt(rotor, "set_stations", lambda: rotor.set_stations(**args))
    if made is None:
        assert changed is None, "from_stations refused what set_stations took"
        return
    assert changed is not None, "set_stations refused what from_stations took"
    assert_same_geometry(geometry(rotor), geometry(made), "set_stations against from_stations")
    res = attempt(made, "solve", lambda: made.solve(advance_ratio=0.3))
    if res is not None and res.converged:
        path = str(tmp_path_factory.mktemp("tables") / "t.rst")
        if attempt(made, "save", lambda: made.save(path)) is not None:
            check_restart(path, "save of a generated table")


def test_a_sweep_refused_part_way_leaves_the_rotor_as_it_was():
    # Found by the call sequences below: the first thrust re-pitched the
    # blade, the second was refused, and the refusal kept the new pitch.
    rotor = propeller()
    rotor.solve(advance_ratio=0.2)
    before, report = geometry(rotor), rotor.result().report()
    with pytest.raises(ValueError, match="thrust must be a finite number"):
        rotor.solve_many(thrust=np.array([1.0, np.inf], dtype=np.float32))
    assert_same_geometry(geometry(rotor), before, "refused solve_many")
    assert rotor.result().report() == report


def test_a_case_name_with_a_line_break_is_refused(tmp_path):
    # Found by the call sequences below: the name '\n0' was saved as two
    # lines, and the file did not load.
    rotor = propeller()
    rotor.solve(advance_ratio=0.2)
    rotor.case_name = "kept"
    for name in ("\n0", "a\rb"):
        with pytest.raises(ValueError, match="Case name must be one line"):
            rotor.case_name = name
        assert rotor.case_name == "kept"
    rotor.save(str(tmp_path / "named.rst"))
    check_restart(str(tmp_path / "named.rst"), "save of a named rotor")


def test_a_solve_with_no_figures_to_show_is_a_failed_solve():
    # Found by the call sequences below: with a section of no lift below
    # zero, the propeller at J = 1 converged to a point of no power; the
    # result said converged with every figure None, and a sweep put NaN
    # under a True mask.
    rotor = propeller()
    rotor.solve(advance_ratio=0.2)
    rotor.set_section(zero_lift_deg=0.0)
    rotor.set_section(cl_min=0.0)
    before = geometry(rotor)
    res = rotor.solve(advance_ratio=1.0)
    check_result(res, "solve at J = 1")
    assert not res.converged
    assert any("no figures to show" in m for m in res.messages)
    assert_same_geometry(geometry(rotor), before, "failed solve")
    check_batch(rotor.solve_many(advance_ratio=np.array([1.0], dtype=np.float32)), 1,
                "solve_many at J = 1")


# ---- call sequences ----

def maybe(strategy):
    return st.one_of(st.none(), strategy)


class RotorCalls(RuleBasedStateMachine):
    """One rotor (and sometimes a copy) driven by generated calls."""

    def __init__(self):
        super().__init__()
        self.rotor = None
        self.folder = None
        self.files = 0

    @initialize(start=st.sampled_from(["propeller", "solved", "empty", "designed"]))
    def start(self, start):
        self.folder = tempfile.mkdtemp(prefix="dravik-generated-")
        if start == "empty":
            self.rotor = dravik.Rotor()
            return
        if start == "designed":
            self.rotor = dravik.Rotor()
            res = self.rotor.design(blades=2, tip_radius=0.9, hub_radius=0.1, speed=50.0,
                                    rpm=2400.0, tip_cl=0.5, hub_cl=0.6, thrust=800.0)
            assert res.converged
            return
        self.rotor = propeller()
        if start == "solved":
            self.rotor.solve(advance_ratio=0.2)

    def teardown(self):
        import shutil
        if self.folder:
            shutil.rmtree(self.folder, ignore_errors=True)

    def path(self, name):
        self.files += 1
        return os.path.join(self.folder, f"{self.files}-{name}")

    @invariant()
    def geometry_is_finite(self):
        if self.rotor is not None:
            assert_finite_geometry(self.rotor, "the last call")

    @rule(table=station_table(), shape=rotor_shape())
    def set_stations(self, table, shape):
        r, c, b = table
        attempt(self.rotor, "set_stations",
                lambda: self.rotor.set_stations(**shape, r_over_R=r, c_over_R=c, beta_deg=b))

    @rule(kind=st.sampled_from(["advance_ratio", "rpm", "thrust", "torque", "power"]),
          value=st.one_of(near(0.05, 1.0), near(200.0, 6000.0), near(-2000.0, 5000.0)),
          fix=st.sampled_from(["rpm", "rpm", "pitch", "blade"]),
          rpm=maybe(near(500.0, 5000.0)), speed=maybe(near(1.0, 150.0)),
          formulation=maybe(st.sampled_from(["potential", "graded_momentum", "vortex"])),
          wake=maybe(st.sampled_from(["free", "rigid", "loose"])))
    def solve(self, kind, value, fix, rpm, speed, formulation, wake):
        args = {kind: value, "fix": fix, "speed": speed, "formulation": formulation,
                "wake": wake}
        if rpm is not None and kind != "rpm":
            args["rpm"] = rpm
        attempt(self.rotor, f"solve({args})", lambda: self.rotor.solve(**args))

    @rule(kind=st.sampled_from(["advance_ratio", "rpm", "thrust", "power"]),
          values=st.lists(st.one_of(near(0.05, 1.0), near(500.0, 5000.0)), max_size=4),
          fix=st.sampled_from(["rpm", "pitch"]))
    def solve_many(self, kind, values, fix):
        array = np.array(values, dtype=np.float32)
        batch = attempt(self.rotor, f"solve_many({kind}={values})",
                        lambda: self.rotor.solve_many(**{kind: array}, fix=fix))
        if batch is not None:
            check_batch(batch, len(values), f"solve_many({kind}={values})")

    @rule(blades=st.one_of(st.integers(1, 6), st.sampled_from([0, 101])),
          tip=near(0.2, 5.0), hub=near(0.0, 0.2), speed=near(5.0, 120.0),
          by_rpm=st.booleans(), adv=st.one_of(near(0.05, 0.8), near(300.0, 5000.0)),
          tip_cl=near(-1.0, 1.2), hub_cl=near(-1.0, 1.2),
          total=st.one_of(near(10.0, 5000.0), near(-20000.0, 80000.0)),
          for_thrust=st.booleans(), beyond_betz=st.booleans())
    def design(self, blades, tip, hub, speed, by_rpm, adv, tip_cl, hub_cl, total, for_thrust,
               beyond_betz):
        args = dict(blades=blades, tip_radius=tip, hub_radius=hub, speed=speed, tip_cl=tip_cl,
                    hub_cl=hub_cl, allow_beyond_betz=beyond_betz,
                    **{"rpm" if by_rpm else "advance_ratio": adv,
                       "thrust" if for_thrust else "power": total})
        attempt(self.rotor, f"design({args})", lambda: self.rotor.design(**args))

    @rule(hold=maybe(st.sampled_from(["thrust", "power", "torque"])),
          underrelax=maybe(near(0.0, 1.0)))
    def optimize_twist(self, hold, underrelax):
        attempt(self.rotor, f"optimize_twist({hold}, {underrelax})",
                lambda: self.rotor.optimize_twist(hold=hold, underrelax=underrelax))

    @rule(j=st.tuples(near(0.05, 1.5), near(0.05, 1.5), near(0.1, 0.6)),
          cp=st.tuples(near(0.0, 0.3), near(0.0, 0.3), near(0.04, 0.2)),
          dump=st.sampled_from([None, "file", "folder"]))
    def map(self, j, cp, dump):
        # A large grid is a long computation, not a fault: keep it small.
        for lo, hi, step in (j, cp):
            if all(math.isfinite(x) for x in (lo, hi, step)) and step != 0.0:
                if not (hi - lo) / step <= 3.0:
                    return
        where = {None: None, "file": self.path("m.map"), "folder": self.folder}[dump]
        before = self.present_report()
        m = attempt(self.rotor, f"map(J={j}, Cp={cp})",
                    lambda: self.rotor.map(J=j, Cp=cp, dump=where), keeps_geometry=True)
        assert self.present_report() == before, "the map changed the present solution"
        if m is None:
            return
        for name in ("J", "Cp", "efficiency", "beta75_deg"):
            assert np.all(np.isfinite(np.asarray(getattr(m, name)))), (name, getattr(m, name))
        for name in ("reynolds_tip_millions", "mach_tip", "reynolds_per_J", "mach_per_J"):
            assert math.isfinite(getattr(m, name)), (name, getattr(m, name))
        if dump == "file":
            back = dravik.read_map(where)
            assert np.array_equal(np.asarray(back.efficiency), np.asarray(m.efficiency))

    def present_report(self):
        try:
            return self.rotor.result().report()
        except ValueError:
            return None  # no solution yet

    @rule(altitude=maybe(near(-1.0, 20.0)), density=maybe(near(0.1, 1.5)),
          viscosity=maybe(near(1e-6, 2e-5)), sound=maybe(near(200.0, 400.0)))
    def set_fluid(self, altitude, density, viscosity, sound):
        attempt(self.rotor, "set_fluid",
                lambda: self.rotor.set_fluid(altitude_km=altitude, density=density,
                                             viscosity=viscosity, speed_of_sound=sound),
                keeps_geometry=True)

    @rule(values=st.dictionaries(
        st.sampled_from(["zero_lift_deg", "lift_slope", "cl_max", "cl_min", "cm", "cd_min",
                         "cl_at_cd_min", "dcd_dcl2", "re_ref", "re_exp", "cl_maxx"]),
        near(-1.0, 2.0), max_size=3))
    def set_section(self, values):
        attempt(self.rotor, f"set_section({values})", lambda: self.rotor.set_section(**values),
                keeps_geometry=True)

    @rule()
    def reflect_section(self):
        attempt(self.rotor, "reflect_section", self.rotor.reflect_section, keeps_geometry=True)

    @rule(formulation=maybe(st.sampled_from(["potential", "graded_momentum", "x"])),
          wake=maybe(st.sampled_from(["free", "rigid", "x"])),
          duct=st.one_of(st.none(), st.booleans(), near(0.1, 10.0)))
    def set_options(self, formulation, wake, duct):
        attempt(self.rotor, f"set_options({formulation}, {wake}, {duct})",
                lambda: self.rotor.set_options(formulation=formulation, wake=wake, duct=duct),
                keeps_geometry=True)

    @rule(name=st.text(max_size=40))
    def case_name(self, name):
        def rename():
            self.rotor.case_name = name
        attempt(self.rotor, "case_name", rename, keeps_geometry=True)
        assert isinstance(self.rotor.case_name, str)

    @rule(name=st.sampled_from(["r.rst", "folder", "nul"]))
    def save(self, name):
        path = {"r.rst": self.path("r.rst"), "folder": self.folder,
                "nul": self.path("a.rst\0/b")}[name]
        wrote = attempt(self.rotor, "save", lambda: self.rotor.save(path), keeps_geometry=True)
        if wrote is not None:
            assert name == "r.rst", f"save wrote to {path!r}"
            check_restart(path, "save")

    @rule(which=st.sampled_from(["example", "missing", "folder", "garbage"]))
    def load(self, which):
        if which == "example":
            path = self.path("e.rst")
            p = propeller()
            p.solve(advance_ratio=0.25)
            p.save(path)
        elif which == "missing":
            path = self.path("none.rst")
        elif which == "folder":
            path = self.folder
        else:
            path = self.path("g.rst")
            with open(path, "wb") as f:
                f.write(b"DRAVIK\n2 0\n\x00\xff 1e39 nan\n")
        attempt(self.rotor, f"load({which})", lambda: self.rotor.load(path))

    @rule(copies=st.integers(0, 2), others=st.lists(st.sampled_from([None, 1, "x"]), max_size=1),
          threads=st.sampled_from([1, 2, 3, 0, -1, 2000]),
          value=st.one_of(near(0.05, 1.0)))
    def solve_rotors(self, copies, others, threads, value):
        rotors = [self.rotor] + [self.rotor.copy() for _ in range(copies)] + others
        batch = attempt(self.rotor, "solve_rotors",
                        lambda: dravik.solve_rotors(rotors, advance_ratio=value, threads=threads))
        if batch is None:
            return
        assert not others and 1 <= threads <= 1024
        check_batch(batch, len(rotors), "solve_rotors")
        # The copies are independent rotors with the same inputs: the same answers.
        results = batch.results
        for res in results[1:]:
            assert res.converged == results[0].converged
            if res.converged:
                assert res.report() == results[0].report()

    @rule()
    def copy(self):
        before = geometry(self.rotor)
        twin = self.rotor.copy()
        assert_same_geometry(geometry(twin), before, "copy")
        self.rotor = twin


TestRotorCalls = RotorCalls.TestCase
TestRotorCalls.settings = bounded(80)
