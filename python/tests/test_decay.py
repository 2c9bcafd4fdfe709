"""decay() against the Bateman solution worked out by hand from ENDF/B-VIII.1 half-lives."""

import math

import pytest

import radphys
from conftest import needs

pytestmark = needs("DECAY", "RESETMEM")

CS137_HALF_LIFE = 9.492526e8      # s, dec-055_Cs_137.endf
CO60_HALF_LIFE = 1.663442e8       # s, dec-027_Co_060.endf
CS137_ACTIVITY_OF_1G = math.log(2) / CS137_HALF_LIFE * 6.02214076e23 / (135.731 * 1.00866491595)


def _column(result, name):
    return [row[result.nuclides.index(name)] for row in result.table]


def test_cs137_chain_on_a_geometric_grid(array_mode):
    result = radphys.decay({"Cs-137": "1 g"}, end=3.15e9, points=5, start=3.15e7, quantity="mass")
    times, nuclides, table = result  # unpacks as a tuple
    assert nuclides == ["Cs-137", "Ba-137", "Ba-137m"]
    assert result.codes == [550137, 560137, 561137]
    assert (result.quantity, result.unit) == ("mass", "g")
    ratio = 100 ** (1 / 3)
    expected_times = [0.0, 3.15e7, 3.15e7 * ratio, 3.15e7 * ratio ** 2, 3.15e9]
    assert list(times) == pytest.approx(expected_times, rel=1e-9)
    assert len(table) == 5 and all(len(row) == 3 for row in table)
    decay_constant = math.log(2) / CS137_HALF_LIFE
    cs = _column(result, "Cs-137")
    assert cs == pytest.approx([math.exp(-decay_constant * t) for t in expected_times], rel=1e-6)
    # The stable daughter holds what has decayed (the metastable state is tiny).
    ba = _column(result, "Ba-137")
    assert ba[-1] == pytest.approx(1.0 - cs[-1], rel=1e-4)
    if array_mode == "numpy":
        import numpy
        assert isinstance(table, numpy.ndarray) and table.shape == (5, 3)
        assert isinstance(times, numpy.ndarray)
    else:
        assert isinstance(table, list) and isinstance(table[0], list)
        assert isinstance(times, list)
    assert list(result.column("Cs-137")) == pytest.approx(cs)


def test_mixture_in_activity_on_a_linear_grid():
    result = radphys.decay({"Cs-137": "1 g", "Co-60": "2 g"}, end=3.15e9, points=11, start=0.0)
    assert result.unit == "Bq"
    assert {"Cs-137", "Co-60", "Ba-137m", "Ni-60"} <= set(result.nuclides)
    assert list(result.times) == pytest.approx([k * 3.15e8 for k in range(11)], rel=1e-12)
    co = result.column("Co-60")
    co_activity_0 = 2.0 * math.log(2) / CO60_HALF_LIFE * 6.02214076e23 / (59.41896 * 1.00866491595)
    assert co[0] == pytest.approx(co_activity_0, rel=1e-5)
    assert co[10] == pytest.approx(co_activity_0 * 0.5 ** (3.15e9 / CO60_HALF_LIFE), rel=1e-5)
    assert result.column("Cs-137")[0] == pytest.approx(CS137_ACTIVITY_OF_1G, rel=1e-5)
    assert set(result.as_dict()) == set(result.nuclides)
    with pytest.raises(KeyError):
        result.column("Pu-239")


@pytest.mark.parametrize("inventory, kwargs, error, words", [
    ({"Co-1": "1 g"}, {}, radphys.NuclideNotFoundError, "Co-1 is not in the data set"),
    ({(111, 60, 0): 1.0}, {}, radphys.NuclideNotFoundError, "not in the data set"),
    ({"Cs-137": 0.0}, {}, radphys.InputError, "above 0"),
    ({"Cs-137": "-1 GBq"}, {}, radphys.InputError, "above 0"),
    ({"Cs-133": "1 GBq"}, {}, radphys.InputError, "stable"),
    ({"Cs-137": "1 GBqs"}, {}, radphys.UnitError, "unknown unit"),
    ({"Cs-137": "1 g"}, {"start": 10.0, "end": 5.0}, radphys.InputError, "start time"),
    ({"Cs-137": "1 g"}, {"end": -10.0}, radphys.InputError, "end time"),
    ({"Cs-137": "1 g"}, {"end": "-10 y"}, radphys.InputError, "end time"),
    ({"Cs-137": "1 g"}, {"points": 0}, radphys.InputError, "number of time points"),
    ({"Cs-137": "1 g"}, {"points": 1e9}, radphys.InputError, "number of time points"),
    # The library's own refusal, in words: Ir-164m's chain has too many paths.
    ({"Ir-164m": "1 g"}, {}, radphys.ExportError, "more than 300 decay paths"),
])
def test_failures_raise_in_plain_words(inventory, kwargs, error, words):
    args = {"end": 3.15e9, "points": 5}
    args.update(kwargs)
    with pytest.raises(error) as caught:
        radphys.decay(inventory, **args)
    assert words in str(caught.value)
    assert "returned" not in str(caught.value)


def test_a_bad_grid_leaves_the_next_decay_alone():
    with pytest.raises(radphys.InputError):
        radphys.decay({"Cs-137": "1 g"}, end=5.0, start=10.0, points=3)
    # decay() starts with RESETMEM, so the bad grid does not stick.
    assert radphys.decay({"Cs-137": "1 g"}, end=100.0, points=3).nuclides[0] == "Cs-137"


def test_a_large_decay_leaves_nothing_in_the_next_smaller_one():
    # decay() reuses its table: a smaller mixture after a larger one must not
    # show any of the larger one's cells. Cs-137 alone on 3 points up to one
    # half-life (half a gram left at the end), compared with the same call
    # before the large one.
    first = radphys.decay({"Cs-137": "1 g"}, end="30.08 y", points=3, quantity="mass")
    radphys.decay({"U-238": "1 g", "Th-232": "1 g"}, end="1e6 y", points=1000, quantity="mass")
    again = radphys.decay({"Cs-137": "1 g"}, end="30.08 y", points=3, quantity="mass")
    assert again.nuclides == first.nuclides
    assert first.nuclides[0] == "Cs-137" and "U-238" not in first.nuclides
    assert list(again.times) == list(first.times)
    assert [list(r) for r in again.table] == [list(r) for r in first.table]
    assert again.table[2][0] == pytest.approx(0.5, rel=1e-3)


def test_arguments_checked_before_the_library():
    with pytest.raises(ValueError):
        radphys.decay({"Cs-137": "1 g"}, end=1e9, quantity="grams")
    with pytest.raises(ValueError):
        radphys.decay({}, end=1e9)
    with pytest.raises(radphys.InputError):
        radphys.decay("Cs-137", end=1e9)


def test_each_quantity_reaches_its_output_mode():
    kwargs = dict(end=3.15e7, points=3)
    toxicity = radphys.decay({"Cs-137": "1 g"}, quantity="toxicity", **kwargs)
    mass = radphys.decay({"Cs-137": "1 g"}, quantity="mass", **kwargs)
    assert (toxicity.unit, mass.unit) == ("Sv", "g")
    assert mass.column("Cs-137")[0] == pytest.approx(1.0, rel=1e-12)
    # ICRP 68 worker ingestion coefficient of Cs-137: 1.3e-8 Sv/Bq.
    assert toxicity.column("Cs-137")[0] == pytest.approx(CS137_ACTIVITY_OF_1G * 1.3e-8, rel=1e-5)


@needs("GETSV")
def test_dose_quantity_is_the_dose_rate_of_each_members_activity():
    kwargs = dict(end=3.15e7, points=3)
    activity = radphys.decay({"Cs-137": "1 g"}, quantity="activity", **kwargs)
    try:
        dose = radphys.decay({"Cs-137": "1 g"}, quantity="dose", **kwargs)
    except radphys.RadphysError as e:
        if "no output mode 3" in str(e):
            pytest.skip("this library has no dose-rate output of DECAY yet")
        raise
    assert dose.unit == "Sv/h at 1 m"
    ba137m = activity.column("Ba-137m")[-1]
    assert dose.column("Ba-137m")[-1] == pytest.approx(radphys.dose_rate("Ba-137m", ba137m), rel=1e-9)
    assert dose.column("Ba-137")[-1] == 0.0  # stable
