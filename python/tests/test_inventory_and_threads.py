"""Inventory, conversions to pandas and plots, and two threads decaying at once."""

import threading

import pytest

import radphys

JULIAN_YEAR = 365.25 * 86400.0
CS137_HALF_LIFE_Y = 9.492526e8 / JULIAN_YEAR   # ENDF/B-VIII.1: 9.492526e8 s
CO60_HALF_LIFE_Y = 1.663442e8 / JULIAN_YEAR    # 1.663442e8 s


def test_inventory_decays_activities_given_with_units():
    later = radphys.Inventory({"Cs-137": "1 GBq"}).decay("10 y")
    activities = later.activities()
    assert activities["Cs-137"] == pytest.approx(1e9 * 0.5 ** (10 / CS137_HALF_LIFE_Y), rel=1e-6)
    # Ba-137m (2.552 min) follows Cs-137 in equilibrium with 94.69945 % of its decays.
    assert activities["Ba-137m"] == pytest.approx(0.9469945 * activities["Cs-137"], rel=1e-4)
    assert later.activity() == pytest.approx(sum(activities.values()))
    assert "Cs-137" in later and "Co-60" not in later


def test_inventory_mixes_masses_and_activities_and_adds():
    inventory = radphys.Inventory({"Co-60": "10 mCi"}) + radphys.Inventory({"Co-60": "3.7e8 Bq"})
    assert inventory.activities()["Co-60"] == pytest.approx(7.4e8, rel=1e-9)
    assert inventory.decay(0).masses() == inventory.masses()
    five_years = inventory.decay(5 * JULIAN_YEAR)
    assert five_years.activities()["Co-60"] == pytest.approx(7.4e8 * 0.5 ** (5 / CO60_HALF_LIFE_Y), rel=1e-6)
    # It prints in the unit it was given in (10 mCi + 3.7e8 Bq = 20 mCi), not grams.
    assert repr(inventory) == "Inventory({'Co-60': '20 mCi'})"


@pytest.mark.parametrize("contents, shown", [
    ({"Co-60": "1 GBq"}, "Inventory({'Co-60': '1 GBq'})"),
    ({"Co-60": 1e9}, "Inventory({'Co-60': '1e+09 Bq'})"),  # a bare number is Bq
    ({"Co-60": "2 mg"}, "Inventory({'Co-60': '2 mg'})"),
    # Decayed: radioactive members in the unit given, stable ones as a mass.
    ({"Co-60": "1 Ci"}, None),
])
def test_an_inventory_prints_in_the_unit_it_was_given(contents, shown):
    inventory = radphys.Inventory(contents)
    if shown:
        assert repr(inventory) == shown
    else:
        later = repr(inventory.decay("5.2714 y"))  # one half-life of Co-60
        assert later.startswith("Inventory({'Co-60': '0.5 Ci', 'Ni-60': '") and later.endswith(" g'})")


@pytest.mark.parametrize("make", [
    lambda: radphys.Inventory({"Co-60": 1e9}),
    lambda: radphys.decay({"Co-60": 1e9}, end="1 y", points=2),
    lambda: radphys.decay([("Co-60", 1e9)], end="1 y", points=2),
    lambda: radphys.decay({"Co-60": "1e9"}, end="1 y", points=2),
])
def test_a_bare_amount_is_becquerel_everywhere(make):
    got = make()
    activity = got.activity() if isinstance(got, radphys.Inventory) else got.column("Co-60")[0]
    assert activity == pytest.approx(1e9, rel=1e-12)
    # The same amount read by the shielded dose rate, which always took Bq.
    assert radphys.Inventory({"Co-60": 1e9}).dose_rate() == pytest.approx(
        radphys.dose_rate("Co-60", 1e9), rel=1e-12)


@pytest.mark.parametrize("contents, words", [
    (["Co-60"], "a list of names alone"),                # used to fail "too many values to unpack"
    (["Co-60", "Cs-137"], "a list of names alone"),
    ("Co-60", "not a nuclide alone"),
    (5, "mapping of nuclides to amounts"),
    ({"Cs-133": 5}, "a bare number is an activity in Bq, and Cs-133 is stable"),
])
def test_misshapen_inventories_say_what_is_expected(contents, words):
    for make in (radphys.Inventory, lambda c: radphys.decay(c, end="1 y")):
        with pytest.raises(radphys.InputError, match=words):
            make(contents)


def test_inventory_spectrum_has_no_work_list_limit():
    # After 100 y, Np-237 and Pa-233 each hold 3.51e-5 of the activity:
    # (432.6 y / 2.144e6 y) x (e^(ln 2 x 100 / 432.6) - 1). Am-241's 59.5409 keV
    # line (0.359 per decay) then has 0.359 x 0.99993 per decay of the inventory.
    inventory = radphys.Inventory({"Am-241": "1 g"}).decay("100 y")
    spectrum = inventory.spectrum()
    line = dict(zip(spectrum.energies, spectrum.yields))[59540.9]
    assert line == pytest.approx(0.359 * (1 - 2 * 3.51e-5), rel=2e-5)
    assert list(spectrum.energies) == sorted(spectrum.energies, reverse=True)


def test_inventory_spectrum_matches_the_library_where_both_apply():
    # Cs-137 after 1 y: Ba-137m holds 0.48639 of the activity, so its
    # 661.657 keV line (0.899 per decay) gives 0.43726 per decay.
    spectrum = radphys.Inventory({"Cs-137": "1 g"}).decay("1 y").spectrum("gamma")
    assert spectrum.energies[0] == 661657.0
    assert spectrum.yields[0] == pytest.approx(0.43726, rel=1e-4)


def test_decay_result_in_other_time_units_with_a_total():
    result = radphys.decay({"Cs-137": "1 GBq"}, end="100 y", points=3)
    assert list(result.times_in("y")) == pytest.approx([0.0, 50.0, 100.0])
    assert result.total[0] == pytest.approx(1e9)
    assert "Cs-137" in repr(result) and "activity" in repr(result)


def test_dataframes_when_pandas_is_present():
    pytest.importorskip("pandas")
    frame = radphys.decay({"Cs-137": "1 GBq"}, end="100 y", points=3).to_dataframe("y")
    assert frame.index.name == "time (y)" and list(frame.index) == pytest.approx([0.0, 50.0, 100.0])
    assert frame["Cs-137"].iloc[0] == pytest.approx(1e9)
    lines = radphys.lines("Co-60", "gamma").to_dataframe()
    assert "energy (keV)" in lines.columns


def test_dataframes_say_pandas_is_missing():
    try:
        import pandas  # noqa: F401
        pytest.skip("pandas is installed")
    except ImportError:
        pass
    with pytest.raises(ImportError, match="pandas is not installed"):
        radphys.Inventory({"Co-60": "1 g"}).to_dataframe()


def test_plots_when_matplotlib_is_present():
    matplotlib = pytest.importorskip("matplotlib")
    matplotlib.use("Agg")
    ax = radphys.decay({"Cs-137": "1 g"}, end="100 y", points=5).plot(time_unit="y")
    assert ax.get_xlabel() == "time (y)"
    ax = radphys.lines("Co-60").plot()
    assert ax.get_xlabel() == "energy (keV)"


def test_two_threads_decaying_different_parents_each_get_their_own():
    # The library's decay store is process-wide and ctypes releases the GIL
    # during each call: without the package's lock, one thread's RESETMEM or
    # DECAY lands between the other's calls and mixes the two mixtures.
    expected = {
        "Cs-137": 1e9 * 0.5 ** (10 / CS137_HALF_LIFE_Y),
        "Co-60": 1e9 * 0.5 ** (10 / CO60_HALF_LIFE_Y),
    }
    errors = []

    def work(parent):
        try:
            for _ in range(40):
                result = radphys.decay({parent: "1 GBq"}, end="10 y", points=50)
                other = "Co-60" if parent == "Cs-137" else "Cs-137"
                assert other not in result.nuclides, "another thread's parent in my table"
                assert result.column(parent)[-1] == pytest.approx(expected[parent], rel=1e-6)
        except Exception as e:  # reported by the main thread
            errors.append("%s: %r" % (parent, e))

    threads = [threading.Thread(target=work, args=(p,)) for p in expected]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    assert errors == []


def test_a_bare_amount_is_noted_only_when_asked(monkeypatch):
    # A bare number is Bq, the documented reading: no warning, even with
    # warnings as errors. radphys 1.0 read it as grams: an old script can be
    # checked by asking for the note (RADPHYS_NOTE_BARE_AMOUNTS=1).
    import warnings
    monkeypatch.delenv("RADPHYS_NOTE_BARE_AMOUNTS", raising=False)
    with warnings.catch_warnings():
        warnings.simplefilter("error")
        radphys.Inventory({"Co-60": 5})
        radphys.decay({"Co-60": 5}, end="1 y", points=2)
        radphys.Inventory({"Co-60": "5 g"})
    monkeypatch.setenv("RADPHYS_NOTE_BARE_AMOUNTS", "1")
    with pytest.warns(radphys.BareAmountWarning, match=r"is read as 5 Bq.*write a mass with its unit \('5 g'\)"):
        radphys.Inventory({"Co-60": 5})
    with warnings.catch_warnings():
        warnings.simplefilter("error")
        radphys.Inventory({"Co-60": "5 g"})  # a unit: nothing to note
        radphys.Inventory({"Co-60": 5}, "Bq")  # the unit given beside the numbers