"""The package under threads and forks, and integers on their way to C.

Every wait is bounded (a join or a result with a timeout): a regression that
deadlocks fails here instead of hanging the run.
"""

import multiprocessing
import os
import threading

import pytest

import radphys
from conftest import needs

WAIT_S = 120  # a hang, not a measurement


def _model(x):
    return radphys.Model(sources=[{"shape": "cylinder", "center": [0, 0, 0], "axis": "z", "radius": 20,
                                   "length": 40, "material": "water", "photons": [[0.662, 1e9]]}],
                         detectors=[[x, 0, 0]])


# One job per nuclide: the four kinds of call the package serialises.
def _job(name, amount, distance):
    result = radphys.decay({name: amount}, end="1 y", points=3)
    spectrum = list(radphys.spectrum(kind="gamma"))  # this thread's last decay
    dose = radphys.shielded_dose_rate({name: 1e9}, distance=distance, layers=[("lead", 1)]).total
    model = _model(distance).dose_rates(threads=1)[0].total
    table = result.table.tolist() if hasattr(result.table, "tolist") else result.table
    return (list(result.times), result.nuclides, table, spectrum, dose, model)


JOBS = [("Cs-137", "1 GBq", 100), ("Co-60", "1 GBq", 150), ("I-131", "1 GBq", 200), ("Ir-192", "1 GBq", 250),
        ("Am-241", "1 GBq", 300), ("Ba-133", "1 GBq", 350), ("Eu-152", "1 GBq", 400), ("Na-22", "1 GBq", 450)]


@needs("DECAY", "GETPHOTONS", "GETGAMMA")
def test_eight_threads_get_what_the_same_calls_give_alone():
    alone = [_job(*job) for job in JOBS]
    results = [None] * len(JOBS)
    errors = []
    start = threading.Barrier(len(JOBS))

    def work(k):
        try:
            start.wait(WAIT_S)
            for _ in range(2):
                results[k] = _job(*JOBS[k])
                assert results[k] == alone[k], JOBS[k][0]
        except Exception as e:  # reported below, with the job
            errors.append((JOBS[k][0], e))

    threads = [threading.Thread(target=work, args=(k,)) for k in range(len(JOBS))]
    for t in threads:
        t.start()
    for t in threads:
        t.join(WAIT_S)
    assert not any(t.is_alive() for t in threads), "a thread still runs"
    assert errors == []
    assert results == alone


@needs("DECAY", "GETPHOTONS", "GETGAMMA")
def test_the_last_decay_is_each_threads_own():
    # Two threads alternate decay() and spectrum(): each gets its own spectrum.
    expected = {}
    for name in ("Cs-137", "Co-60"):
        radphys.decay({name: "1 GBq"}, end="1 d", points=2)
        expected[name] = list(radphys.spectrum(kind="gamma"))
    assert expected["Cs-137"] != expected["Co-60"]
    got, errors = {}, []
    step = threading.Barrier(2)

    def work(name):
        try:
            radphys.decay({name: "1 GBq"}, end="1 d", points=2)
            step.wait(WAIT_S)  # both have decayed before either asks
            got[name] = list(radphys.spectrum(kind="gamma"))
        except Exception as e:
            errors.append(e)

    threads = [threading.Thread(target=work, args=(n,)) for n in expected]
    for t in threads:
        t.start()
    for t in threads:
        t.join(WAIT_S)
    assert errors == [] and got == expected
    # A thread that never decayed has no last decay.
    seen = []
    t = threading.Thread(target=lambda: seen.append(pytest.raises(radphys.InputError, radphys.spectrum)))
    t.start()
    t.join(WAIT_S)
    assert seen and "in this thread" in str(seen[0].value)


def _half_life(name):
    return radphys.half_life(name)


@pytest.mark.skipif(not hasattr(os, "register_at_fork"), reason="no fork hooks")
def test_a_fork_while_another_thread_is_busy_gets_a_free_lock():
    expected = radphys.half_life("Co-60")
    stop = threading.Event()
    busy = threading.Event()

    def keep_busy():
        while not stop.is_set():
            with radphys.library_lock():
                busy.set()
                _model(100).dose_rates(threads=1)

    worker = threading.Thread(target=keep_busy)
    worker.start()
    try:
        assert busy.wait(WAIT_S)
        context = multiprocessing.get_context("fork")
        with context.Pool(2) as pool:
            # Each task takes the package's lock in the child: with the lock
            # inherited held, they would wait for ever.
            assert pool.map_async(_half_life, ["Co-60"] * 4).get(WAIT_S) == [expected] * 4
    finally:
        stop.set()
        worker.join(WAIT_S)
    assert not worker.is_alive()


@pytest.mark.parametrize("threads", [2**32, 2**64 + 5, -1, 1025, 1.9, "2", True, float("nan")])
def test_integer_arguments_are_checked_before_they_reach_c(threads):
    with pytest.raises(radphys.ShieldingError, match="threads"):
        _model(100).dose_rates(threads=threads)


def test_whole_numbers_of_any_integer_kind_are_taken():
    one = _model(100).dose_rates(threads=1)[0].total
    assert _model(100).dose_rates(threads=2.0)[0].total == one
    np = pytest.importorskip("numpy")
    assert _model(100).dose_rates(threads=np.int64(1))[0].total == one
    with pytest.raises(radphys.NuclideNameError):
        radphys.Nuclide(2**32 + 55, 137)
    with pytest.raises(radphys.InputError, match="max_depth"):
        radphys.chain_dot("Cs-137", max_depth=2**32 + 1)


def test_model_files_that_are_no_text_get_plain_errors(tmp_path):
    with pytest.raises(radphys.ShieldingError, match="is a directory, not a model file"):
        radphys.Model.from_yaml(tmp_path)
    latin1 = tmp_path / "latin1.yaml"
    latin1.write_bytes(b"sources:\n  - {shape: point, photons: [[1, 1e9]]}\n# caf\xe9\n")
    with pytest.raises(radphys.ShieldingError, match=r"latin1.yaml:3: not UTF-8 text"):
        radphys.Model.from_yaml(latin1)
    nul = tmp_path / "nul.yaml"
    nul.write_bytes(b"sources:\n  - {shape: point, photons: [[1, 1e9]]}\ndetectors: [[50, 0, 0]]\x00\n"
                    b"shields: [{shape: slab, axis: x, from: 10, to: 20, material: lead}]\n")
    with pytest.raises(radphys.ShieldingError, match=r"nul.yaml:3: a NUL character"):
        radphys.Model.from_yaml(nul).dose_rates()
    # The reader's limits hold for Python as for the command.
    many = tmp_path / "many.yaml"
    many.write_text("sources:\n" + "  - {shape: point, photons: [[1, 1]]}\n" * 1001 + "detectors: [[5, 5, 5]]\n")
    with pytest.raises(radphys.ShieldingError, match=r"more than 1000 \(the limit 'sources'"):
        radphys.Model.from_yaml(many).dose_rates()
