"""Dose maps and campaigns on a Dask LocalCluster of two worker processes:
the same numbers as the serial run, to the last bit, even when a worker dies
in the middle of a map. Skipped where dask.distributed is not installed."""

import logging
import math
import os
import signal
import threading
import time

import pytest

import radphys
from conftest import needs
from test_campaign import DRUM

distributed = pytest.importorskip("distributed")

pytestmark = [needs("GETPHOTONS", "GETELEM_ATTEN", "GETABSORB", "GETEXPOSURE", "DECAY", "RESETMEM", "HALFLIFE"),
              # Debian's tornado under Debian's distributed, not ours
              pytest.mark.filterwarnings("ignore:make_current is deprecated:DeprecationWarning")]

# A map beside the docs' water tank in its steel wall; 5 % keeps it quick.
TANK_MAP = """tolerance: 0.05
sources:
  - {shape: cylinder, center: [0, 0, 100], axis: z, radius: 100, length: 200, material: water,
     nuclides: {Cs-137: 10 GBq}}
shields:
  - {shape: cylinder-shell, axis: z, center: [0, 0, 100], inner-radius: 100, outer-radius: 101.5,
     length: 200, material: iron, density: 7.87}
detectors: {grid: {x: [-400, 400, %d], y: [-200, 200, 8], z: 100}}
"""


@pytest.fixture(scope="module")
def client():
    cluster = distributed.LocalCluster(n_workers=2, threads_per_worker=1, processes=True, dashboard_address=None,
                                       silence_logs=logging.ERROR)
    c = distributed.Client(cluster)
    yield c
    c.close()
    cluster.close()


@pytest.fixture(scope="module")
def tank_map():
    # 13 x 8 points; the 8 inside the tank and its wall (3 + 3 on the rows at
    # y = +-28.6, 1 + 1 at y = +-85.7) are left out: 96 detectors.
    model = radphys.Model.from_text(TANK_MAP % 13, "tank map")
    return model, model.dose_rates(threads=1)


def test_map_on_the_cluster_equals_the_serial_run_bit_for_bit(client, tank_map):
    model, serial = tank_map
    assert len(serial) == 96
    for chunk_size in (None, 7, 96, 1000):  # the default, uneven parts, one part, more than the map
        rates = model.dose_rates(client=client, chunk_size=chunk_size, progress=False)
        assert rates.unit == serial.unit and rates.tolerance == serial.tolerance
        assert list(rates) == list(serial), chunk_size  # exact equality of every float
    assert list(model.dose_rates(threads=2)) == list(serial)


def test_a_bad_model_or_chunk_is_refused_before_anything_is_sent(client, monkeypatch):
    monkeypatch.setattr(client, "submit", lambda *a, **k: pytest.fail("a task was sent"))
    overlapping = radphys.Model(
        sources=[{"shape": "sphere", "center": [0, 0, 0], "radius": 10, "material": "water",
                  "photons": [[1.0, 1e9]]}],
        shields=[{"shape": "box", "center": [5, 0, 0], "dimensions": [10, 10, 10], "material": "iron"}],
        detectors=[[100, 0, 0]])
    with pytest.raises(radphys.ShieldingError, match="overlap"):
        overlapping.dose_rates(client=client)
    model = radphys.Model.from_text(TANK_MAP % 3, "tank map")
    for bad in (0, -5, 2.5, True):
        with pytest.raises(radphys.ShieldingError, match="chunk_size"):
            model.dose_rates(client=client, chunk_size=bad)


def test_chunk_size_for_keeps_parts_between_the_limits():
    from radphys.distributed import MAX_CHUNK, MIN_CHUNK, chunk_size_for
    assert chunk_size_for(3600, 2) == math.ceil(3600 / 8)
    assert chunk_size_for(100, 64) == MIN_CHUNK
    assert chunk_size_for(10 ** 6, 256) == MAX_CHUNK


# ---- campaigns ----

HEADER = "id,date,fill,half_fill,radius,density,Cs-137 [GBq],Co-60 [MBq]"
# Rows that cannot be computed, each with the reason its row must give.
BAD_ROWS = [
    ("2020-01-01,80,40,28.6,1.6,abc,10", "Cs-137 \\[GBq\\]: 'abc' is not an amount in GBq"),
    ("2020-01-01,80,40,28.6,1.6,-2,10", "an amount is 0 or more"),
    ("2031-06-01,80,40,28.6,1.6,1,10", "its date 2031-06-01 is after the reference date 2030-01-01"),
    ("2020-01-01,80,40,30,1.6,1,10", "overlap"),  # wider than the drum: into its steel wall
    ("2020-01-01,80,40,28.6,1.6", "line 109: 6 fields, the header 8"),
    ("2020-01-01,80,40,28.6,1.6,,", "no nuclide has an amount"),
    ("2020-13-01,80,40,28.6,1.6,1,10", "a date as 2030-01-01"),
    ("2020-01-01,,40,28.6,1.6,1,10", "the parameter fill is empty"),
]


def _store(path, count):
    """A table of `count` drums, every 25th row one of the bad rows."""
    lines = [HEADER]
    expected = {}
    for k in range(count):
        ident = "D-%04d" % k
        if k % 25 == 7:
            row, reason = BAD_ROWS[(k // 25) % len(BAD_ROWS)]
            expected[ident] = reason
        else:
            fill = 20 + (k * 7) % 68
            row = "%d-%02d-01,%d,%g,28.6,%g,%g,%s" % (2015 + k % 10, 1 + k % 12, fill, fill / 2, 1.2 + (k % 9) / 10,
                                                     0.1 + (k % 13) / 4, "" if k % 3 else str(5 + k % 40))
        lines.append("%s,%s" % (ident, row))
    path.write_text("\n".join(lines) + "\n")
    return expected


def _check_rows(result, count, expected_errors):
    import re
    assert [r["id"] for r in result] == ["D-%04d" % k for k in range(count)]  # one row each, in order
    for row in result:
        if row["id"] in expected_errors:
            assert re.search(expected_errors[row["id"]], row["error"]), row
        else:
            assert row["error"] == "" and row["contact_Sv/h"] > row["1 m_Sv/h"] > 0, row


def test_campaign_on_the_cluster_and_on_processes_equals_the_serial_run(client, tmp_path):
    count = 200
    expected = _store(tmp_path / "store.csv", count)
    table = radphys.read_packages(tmp_path / "store.csv")
    names = ["contact", "1 m"]
    serial = radphys.run_campaign(table, DRUM, reference="2030-01-01", detector_names=names)
    _check_rows(serial, count, expected)
    on_cluster = radphys.run_campaign(table, DRUM, reference="2030-01-01", detector_names=names, client=client,
                                      progress=False)
    assert list(on_cluster) == list(serial)
    assert on_cluster.to_csv() == serial.to_csv()
    # Local processes: fresh interpreters, so a few packages suffice (rows 0-11 hold a bad one).
    few = radphys.campaign.PackageTable(table[:12], table.nuclide_columns, table.parameters, table.name)
    on_processes = radphys.run_campaign(few, DRUM, reference="2030-01-01", detector_names=names, processes=2)
    assert list(on_processes) == list(serial[:12])


# ---- faults ----

def test_a_worker_killed_in_the_middle_of_a_map_changes_nothing(client, tank_map):
    model, serial = tank_map
    pids = client.run(os.getpid)
    outcome = {}

    def compute():
        try:
            outcome["rates"] = model.dose_rates(client=client, chunk_size=3, progress=False)
        except BaseException as e:  # reported below
            outcome["error"] = e

    def progress(dask_scheduler):
        tasks = [t for k, t in dask_scheduler.tasks.items() if str(k).startswith("radphys-dose-map")]
        running = {w.address: sorted(str(t.key) for t in w.processing) for w in dask_scheduler.workers.values()}
        return sum(t.state == "memory" for t in tasks), len(tasks), running

    runner = threading.Thread(target=compute)
    runner.start()
    killed, deadline = None, time.monotonic() + 120
    while runner.is_alive() and time.monotonic() < deadline:
        done, total, running = client.run_on_scheduler(progress)
        busy = [a for a, keys in running.items() if keys and a in pids]
        if done >= 2 and busy:
            killed, lost = busy[0], running[busy[0]]
            os.kill(pids[killed], signal.SIGKILL)
            print("\nkilled worker %s (pid %d) with %d of %d parts done and parts %s assigned to it"
                  % (killed, pids[killed], done, total, ", ".join(k.rsplit("-", 1)[1] for k in lost)))
            break
        time.sleep(0.02)
    runner.join(timeout=300)
    assert killed is not None, "the map ended before a worker could be killed"
    assert "error" not in outcome, outcome.get("error")
    assert list(outcome["rates"]) == list(serial)  # every float the same

    def runs(dask_scheduler, keys=tuple(lost)):
        return {k: sum(1 for s in dask_scheduler.story(k) if s[2] == "processing") for k in keys}

    started = client.run_on_scheduler(runs)
    print("the map finished: %d rates equal to the serial run's; the killed worker's parts were started %s times"
          % (len(serial), ", ".join(str(n) for n in started.values())))
    assert all(n >= 2 for n in started.values())  # run again elsewhere, not lost
