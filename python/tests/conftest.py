"""Shared fixtures: the example propeller and the console program run
in-process on a script, in a scratch folder (no start-up file there, so both
front ends start from the built-in values)."""
import os
import re

import numpy as np
import pytest

import dravik

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
EXAMPLES = os.path.join(ROOT, "examples")
RULE = "=" * 72


def arbi_script():
    return open(os.path.join(EXAMPLES, "propeller.arbi")).read()


def arbi_rows():
    """r/R, c/R and blade angle rows of examples/propeller.arbi."""
    lines = arbi_script().split("\n")
    count = int(lines[5])
    return np.array([[float(x) for x in l.split()] for l in lines[6:6 + count]])


def propeller():
    rows = arbi_rows()
    return dravik.Rotor.from_stations(blades=2, tip_radius=0.9, hub_radius=0.13,
                                      r_over_R=rows[:, 0], c_over_R=rows[:, 1],
                                      beta_deg=rows[:, 2], speed=50.0)


def console(script):
    """What the console program prints for the typed lines `script`."""
    return dravik.run_console(script + "QUIT\n")


def reports(text):
    """The solution reports in console output, as SOLSHOW prints them."""
    return ["\n" + RULE + m + RULE + "\n\n"
            for m in re.findall(re.escape(RULE) + r"(\n.*?\n)" + re.escape(RULE), text, re.S)]


def field(report, label, width):
    """The number printed after `label` in a field of `width` characters."""
    p = report.index(label) + len(label)
    return report[p:p + width]


@pytest.fixture(autouse=True)
def scratch_folder(tmp_path, monkeypatch):
    monkeypatch.chdir(tmp_path)
    return tmp_path
