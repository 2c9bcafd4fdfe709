import random

import pytest

import radphys


def test_version_is_101():
    assert radphys.version() == 101


def test_cutoff_is_set_read_and_restored():
    previous = radphys.set_energy_cutoff(1500)
    assert radphys.energy_cutoff() == 1500
    assert radphys.set_energy_cutoff(-5) == 1500
    assert radphys.energy_cutoff() == 0  # negative is stored as 0
    radphys.set_energy_cutoff(2_000_000_000)
    assert radphys.energy_cutoff() == 2_000_000_000
    radphys.set_energy_cutoff(previous)


def test_cutoff_context_restores_even_after_an_error():
    radphys.set_energy_cutoff(700)
    with pytest.raises(RuntimeError):
        with radphys.cutoff_at(10_000):
            assert radphys.energy_cutoff() == 10_000
            raise RuntimeError("inside")
    assert radphys.energy_cutoff() == 700


def test_index_sort_gives_an_argsort():
    assert radphys.index_sort([3.0, 1.0, 2.0]) == [1, 2, 0]
    assert radphys.index_sort([]) == []
    rng = random.Random(7)
    values = [rng.uniform(-1e3, 1e3) for _ in range(5000)] + [0.5] * 20  # with ties
    order = radphys.index_sort(values)
    assert sorted(order) == list(range(len(values)))
    assert [values[k] for k in order] == sorted(values)


def test_runs_of_equal_neighbours():
    assert radphys.runs([1, 1, 2, 3, 3, 3]) == ([0, 2, 3], [0, 1, 0, 0, 1, 2])
    assert radphys.runs([5.0, 5.0, 4.0]) == ([0, 2], [0, 1, 0])  # descending works too
    assert radphys.runs([7.0]) == ([0], [0])
    assert radphys.runs([]) == ([], [])
