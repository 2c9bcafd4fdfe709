"""Calls written as radioactivedecay users write them work here and give the
physical answer (values worked out by hand from the evaluated data)."""

import math

import pytest

import radphys
from conftest import needs

pytestmark = needs("DECAY", "RESETMEM", "GETBEQ", "HALFLIFE")

CO60_HALF_LIFE_Y = 1925.28 / 365.25  # ENDF/B: 1925.28 d; Julian year
# Mass of 1 GBq of Co-60: A T M / (ln 2 N_A), M = 59.9338222 g/mol.
CO60_MG_PER_GBQ = 1e9 * 1925.28 * 86400 * 59.9338222 / (math.log(2) * 6.02214076e23) * 1e3


def gbq(n):
    return radphys.Inventory({"Co-60": n * 1e9})


HABITS = [
    # (the call, value, expected, relative tolerance)
    ("Nuclide('Co-60').half_life('y')", lambda: radphys.Nuclide("Co-60").half_life("y"), CO60_HALF_LIFE_Y, 1e-6),
    ("Nuclide('Co-60').half_life()  (s)", lambda: radphys.Nuclide("Co-60").half_life(), 1925.28 * 86400, 1e-6),
    ("Nuclide('Pb-206').half_life('y')  (stable)", lambda: radphys.Nuclide("Pb-206").half_life("y"), 0.0, 0),
    ("inv.decay(T, 'y').activities('kBq'): one half-life",
     lambda: gbq(1).decay(CO60_HALF_LIFE_Y, "y").activities("kBq")["Co-60"], 5e5, 1e-6),
    ("inv.decay(2*T, 'd').activity('MBq')",
     lambda: gbq(1).decay(2 * 1925.28, "d").activity("MBq"), 250.0, 1e-6),
    ("inv.activities('Ci')", lambda: gbq(37).activities("Ci")["Co-60"], 1.0, 1e-12),
    ("inv.masses('mg')", lambda: gbq(1).masses("mg")["Co-60"], CO60_MG_PER_GBQ, 1e-5),
    ("inv.masses('mol')", lambda: gbq(1).masses("mol")["Co-60"], CO60_MG_PER_GBQ * 1e-3 / 59.9338222, 1e-5),
    ("Inventory({'C-14': 1.0}, 'mg').masses('g')",
     lambda: radphys.Inventory({"C-14": 1.0}, "mg").masses("g")["C-14"], 1e-3, 1e-12),
    ("Inventory({'Co-60': 1.0}, 'mol').masses('g')  (M = 59.934 g/mol)",
     lambda: radphys.Inventory({"Co-60": 1.0}, "mol").masses("g")["Co-60"], 59.9338222, 1e-5),
    ("Inventory({'Co-60': N_A}, 'num').masses('mol')",
     lambda: radphys.Inventory({"Co-60": 6.02214076e23}, "num").masses("mol")["Co-60"], 1.0, 1e-9),
    ("Inventory({'Co-60': 2}, 'kBq').activity()", lambda: radphys.Inventory({"Co-60": 2}, "kBq").activity(),
     2000.0, 1e-9),
    ("inv * 2", lambda: (gbq(1) * 2).activity(), 2e9, 1e-9),
    ("2 * inv", lambda: (2 * gbq(1)).activity(), 2e9, 1e-9),
    ("inv / 4", lambda: (gbq(1) / 4).activity(), 2.5e8, 1e-9),
    ("inv + inv", lambda: (gbq(1) + gbq(3)).activity(), 4e9, 1e-9),
]


@pytest.mark.parametrize("call, value, expected, rel", HABITS, ids=[h[0] for h in HABITS])
def test_radioactivedecay_habit(call, value, expected, rel):
    assert value() == pytest.approx(expected, rel=rel, abs=0 if expected else 1e-300)


def test_a_nuclides_branches_in_the_evaluated_order():
    k40 = radphys.Nuclide("K-40")
    branches = dict(zip(k40.progeny(), zip(k40.branching_fractions(), k40.decay_modes())))
    # ENDF/B: 89.14 % beta- to Ca-40, 10.86 % EC (and a little beta+) to Ar-40.
    assert branches["Ca-40"] == (pytest.approx(0.8914), "beta-")
    assert branches["Ar-40"][0] == pytest.approx(0.1086) and "EC" in branches["Ar-40"][1]
    assert sum(k40.branching_fractions()) == pytest.approx(1.0)
    assert radphys.Nuclide("Pb-206").progeny() == [] and radphys.Nuclide("Pb-206").decay_modes() == []
    assert radphys.Nuclide("Co-60").half_life("readable").endswith(" y")
    assert radphys.Nuclide("Pb-206").half_life("readable") == "stable"


@pytest.mark.parametrize("call, message", [
    (lambda: gbq(1).decay("5 y", "y"), "give the unit once"),
    (lambda: gbq(1).decay(-1, "y"), "0 or more"),
    (lambda: gbq(1).decay(1, "kg"), "time"),
    (lambda: gbq(1).activities("mg"), "mg"),
    (lambda: gbq(1) * -2, "positive finite"),
    (lambda: gbq(1) * float("nan"), "positive finite"),
    (lambda: gbq(1) / 0, "positive finite"),
    (lambda: radphys.Inventory({"Co-60": 1}, "y"), "neither an activity unit"),
])
def test_habits_that_cannot_be_read_are_refused_in_words(call, message):
    with pytest.raises(radphys.RadphysError, match=message):
        call()


def test_scaling_by_something_else_is_a_type_error():
    with pytest.raises(TypeError):
        gbq(1) * "2"
    with pytest.raises(TypeError):
        gbq(1) * gbq(1)


def test_inventory_plot_draws_the_decay(tmp_path):
    pytest.importorskip("matplotlib")
    import matplotlib
    matplotlib.use("Agg")
    inv = radphys.Inventory({"Sr-90": "1 GBq"})
    ax = inv.plot(100, "y", yunits="kBq")
    names = [line.get_label() for line in ax.get_lines()]
    assert names == ["Sr-90", "Y-90"]  # stable Zr-90 left out
    assert ax.get_xlabel() == "time (y)" and ax.get_ylabel() == "activity (kBq)"
    x, y = ax.get_lines()[0].get_data()
    assert x[-1] == pytest.approx(100) and y[0] == pytest.approx(1e6)
    log_axes = inv.plot(1e4, "y", xscale="log", display=["Sr-90"])
    assert log_axes.get_xscale() == "log" and [line.get_label() for line in log_axes.get_lines()] == ["Sr-90"]
    matplotlib.pyplot.close("all")
