"""The example notebook runs from top to bottom without an error, offline,
in a kernel of this interpreter that sees this build of the module."""
import json
import os
import sys

import pytest

import dravik
from conftest import EXAMPLES


def test_design_study_notebook_executes(tmp_path, monkeypatch):
    nbformat = pytest.importorskip("nbformat")
    nbclient = pytest.importorskip("nbclient")
    pytest.importorskip("ipykernel")
    pytest.importorskip("matplotlib")
    # A kernel of this interpreter (the first python3 on PATH may not see
    # Debian's packages) with the module's folder on its path.
    kernel_dir = tmp_path / "kernels" / "dravik-test"
    kernel_dir.mkdir(parents=True)
    (kernel_dir / "kernel.json").write_text(json.dumps({
        "argv": [sys.executable, "-m", "ipykernel_launcher", "-f", "{connection_file}"],
        "display_name": "dravik test", "language": "python"}))
    monkeypatch.setenv("JUPYTER_PATH", str(tmp_path))
    module_dir = os.path.dirname(os.path.abspath(dravik.__file__))
    monkeypatch.setenv("PYTHONPATH", module_dir + os.pathsep + os.environ.get("PYTHONPATH", ""))
    monkeypatch.setenv("MPLBACKEND", "Agg")
    nb = nbformat.read(os.path.join(EXAMPLES, "design_study.ipynb"), as_version=4)
    client = nbclient.NotebookClient(nb, timeout=120, kernel_name="dravik-test",
                                     resources={"metadata": {"path": str(tmp_path)}})
    client.execute()  # raises CellExecutionError on any error
    outputs = [o for c in nb.cells if c.cell_type == "code" for o in c.get("outputs", [])]
    assert not [o for o in outputs if o.get("output_type") == "error"]
    text = "".join(o.get("text", "") for o in outputs)
    assert "thrust(N)  :    800.00" in text
