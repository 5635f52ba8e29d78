"""The type stubs: a type checker accepts them, and they describe the module
as built (every public name, every argument, no name the module lacks)."""
import os
import subprocess
import sys

import pytest

import dravik
from conftest import ROOT

STUBS = os.path.join(ROOT, "python")


def run_mypy(*args):
    env = dict(os.environ, MYPYPATH=STUBS,
               PYTHONPATH=os.path.dirname(os.path.abspath(dravik.__file__)))
    return subprocess.run([sys.executable, "-m", *args], env=env, capture_output=True,
                          text=True, timeout=600)


def test_stubs_type_check_and_match_the_module():
    pytest.importorskip("mypy")
    cache = os.path.join(os.path.dirname(os.path.abspath(dravik.__file__)), "mypy-cache")
    checked = run_mypy("mypy", "--strict", "--cache-dir", cache, os.path.join(STUBS, "dravik.pyi"))
    assert checked.returncode == 0, checked.stdout + checked.stderr
    compared = run_mypy("mypy.stubtest", "dravik", "--allowlist",
                        os.path.join(STUBS, "stubtest_allowlist.txt"))
    assert compared.returncode == 0, compared.stdout + compared.stderr


def test_help_shows_arguments_units_and_what_comes_back():
    text = dravik.Rotor.solve.__doc__
    assert "advance_ratio" in text and "-> dravik.Result" in text and "(N)" in text
    for cls in (dravik.Rotor, dravik.Result, dravik.Batch, dravik.OperatingMap,
                dravik.BendResult, dravik.NoiseResult, dravik.SlipstreamProfile,
                dravik.CaseTable, dravik.SweepResult):
        for name, member in vars(cls).items():
            if name.startswith("_"):
                continue
            doc = getattr(member, "__doc__", None) or ""
            lines = [l for l in doc.split("\n")
                     if l.strip() and not l.startswith(name + "(") and "(self" not in l
                     and "(arg0" not in l]
            assert lines, f"{cls.__name__}.{name} has no docstring"
