"""The Dask sweep of examples/sweep.py: a small sweep on a LocalCluster of two
worker processes gives the same table, bit for bit, as the serial loop."""
import os
import sys

import numpy as np
import pytest

import dravik
from conftest import EXAMPLES

sys.path.insert(0, EXAMPLES)
import sweep  # noqa: E402

pytestmark = pytest.mark.filterwarnings("ignore::DeprecationWarning")


def test_sweep_on_a_local_cluster_equals_the_serial_loop(monkeypatch):
    distributed = pytest.importorskip("dask.distributed")
    points = sweep.grid(50)
    assert len(points) == 50
    serial = sweep.run_serial(points)
    # Worker processes import the module and the example from where this one did.
    here = os.path.dirname(os.path.abspath(dravik.__file__))
    monkeypatch.setenv("PYTHONPATH", os.pathsep.join([here, EXAMPLES]))
    with distributed.LocalCluster(n_workers=2, threads_per_worker=1, processes=True,
                                  dashboard_address=None) as cluster, \
            distributed.Client(cluster, timeout="60s") as client:
        client.wait_for_workers(2, timeout=60)
        table = sweep.run_dask(points, client, batch=10)
        assert len(client.scheduler_info()["workers"]) == 2
    assert table.dtype == serial.dtype
    assert table.tobytes() == serial.tobytes()
    # The sweep is worth its name: most designs converge, and some meet every limit.
    assert serial["converged"].sum() >= 40
    assert len(sweep.best(serial)) >= 1


def test_a_design_the_design_refuses_is_a_row_not_an_error():
    row = sweep.evaluate((2, 0.9, 2400.0, 1.6))  # design CL past stall
    assert row["converged"] is False and np.isnan(row["power"])
