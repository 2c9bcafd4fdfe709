"""Decay heat, cumulative decays, equilibrium starts and result units, against
hand calculations from the ENDF/B-VIII.1 files (half-life, AWR and the
average decay energies of MF=8 MT=457)."""

import math

import pytest

import radphys
from conftest import needs

pytestmark = needs("DECAY", "RESETMEM", "GETBEQ", "GETMASS")

EV = 1.602176634e-19
U_G = 1.660540187e-24
NEUTRON_U = 1.00866491595
YEAR = 365.25 * 86400


def specific_activity(half_life, awr):
    return math.log(2) / half_life / (awr * NEUTRON_U * U_G)  # Bq per g (ln 2 as the data set's 1/1.442695041)


def test_pu238_heat_is_alpha_and_adds_up():
    # dec-094_Pu_238.endf: T1/2 2.767602e9 s, AWR 236.0046; averages 9434.047
    # (light), 1860.19 (EM), 5578593 eV (heavy), SF 1.86e-9 x 184.5 MeV.
    a = specific_activity(2.767602e9, 236.0046)
    result = radphys.decay({"Pu-238": "1 g"}, end="1 y", points=2)
    parts = result.heat(split=True)
    assert parts["alpha"].column("Pu-238")[0] == pytest.approx(a * (5578593 + 1.86e-9 * 184.5e6) * EV, rel=1e-7)
    assert parts["beta"].column("Pu-238")[0] == pytest.approx(a * 9434.047 * EV, rel=1e-7)
    assert parts["gamma"].column("Pu-238")[0] == pytest.approx(a * 1860.19 * EV, rel=1e-7)
    total = result.heat().total
    assert total[0] == pytest.approx(0.5674, rel=1e-3)
    for r in range(2):
        assert sum(parts[c].total[r] for c in parts) == pytest.approx(total[r], rel=1e-14)
    assert radphys.decay({"Pu-238": "1 g"}, end="1 y", points=2, quantity="heat").unit == "W"


def test_gamma_emitter_with_its_equilibrium_daughter():
    # Cs-137 (179446 + 1.6443 eV) with Ba-137m (64143.34 + 597253.3 eV) at
    # 0.9469945 l2 / (l2 - l1) of its activity after a year.
    l1, l2 = math.log(2) / 9.492526e8, math.log(2) / 153.12
    a_cs = 1e9 * math.exp(-l1 * YEAR)
    a_ba = a_cs * 94.69945 / (94.69945 + 5.300549) * l2 / (l2 - l1)
    heat = radphys.decay({"Cs-137": "1 GBq"}, end="1 y", points=2, quantity="heat").total[-1]
    assert heat == pytest.approx((a_cs * 179447.6443 + a_ba * 661396.64) * EV, rel=1e-6)


def test_stable_nuclide_has_no_heat():
    assert list(radphys.decay({"Ba-137": "1 g"}, end="1 y", points=2, quantity="heat").total) == [0.0, 0.0]
    assert radphys.decay_energy("Ba-137")["alpha"] == 0.0


def test_cumulative_decays_closed_form():
    tau = 1.663442e8 * 1.442695041  # Co-60 mean life as the data set stores it
    late = radphys.cumulative_decays({"Co-60": "1 GBq"}, end="1 y", points=2).column("Co-60")
    assert late[-1] == pytest.approx(1e9 * tau * -math.expm1(-YEAR / tau), rel=1e-12)
    # One point, late: every atom has decayed once, A0 tau.
    very_late = radphys.cumulative_decays({"Co-60": "1 GBq"}, end="1000 y", points=1).column("Co-60")
    assert very_late[-1] == pytest.approx(1e9 * tau, rel=1e-12)
    # An interval: decays from 1 y to 2 y are those of the inventory at 1 y over 1 y.
    between = radphys.Inventory({"Co-60": "1 GBq"}).decays_between("1 y", "2 y")["Co-60"]
    assert between == pytest.approx(1e9 * tau * (math.exp(-YEAR / tau) - math.exp(-2 * YEAR / tau)), rel=1e-9)


def test_equilibrium_start_equals_two_separate_parents():
    ratio = radphys.decay({"Cs-137": "1 GBq"}, end="1 y", points=3, equilibrium=True).column("Ba-137m")[0] / 1e9
    l1, l2 = math.log(2) / 9.492526e8, math.log(2) / 153.12
    assert ratio == pytest.approx(94.69945 / (94.69945 + 5.300549) * l2 / (l2 - l1), rel=1e-6)
    together = radphys.decay({"Cs-137": "1 GBq"}, end="1 y", points=3, equilibrium=True)
    separate = radphys.decay({"Cs-137": "1 GBq", "Ba-137m": "%r Bq" % (ratio * 1e9)}, end="1 y", points=3)
    for name in ("Cs-137", "Ba-137m"):
        assert list(together.column(name)) == pytest.approx(list(separate.column(name)), rel=1e-9)
    # A descendant the user lists keeps its own amount: not added twice.
    listed = radphys.decay({"Cs-137": "1 GBq", "Ba-137m": "1 kBq"}, end="1 y", points=2, equilibrium=True)
    assert listed.column("Ba-137m")[0] == pytest.approx(1e3, rel=1e-9)
    # Without the option nothing changes: the daughter starts at 0.
    assert radphys.decay({"Cs-137": "1 GBq"}, end="1 y", points=2).column("Ba-137m")[0] == 0.0


def test_inventory_with_equilibrium():
    source = radphys.Inventory({"Cs-137": "1 GBq"}).with_equilibrium()
    assert source.nuclides == ["Cs-137", "Ba-137m"]
    assert source.activities()["Ba-137m"] == pytest.approx(0.9469946e9, rel=1e-6)
    # The dose rate is now Ba-137m's, some 4e5 times Cs-137's own.
    assert source.dose_rate() > 1e5 * radphys.Inventory({"Cs-137": "1 GBq"}).dose_rate()


@pytest.mark.parametrize("quantity,unit,factor", [
    ("activity", "mCi", 1 / 3.7e7), ("activity", "dpm", 60.0), ("activity", "kBq", 1e-3),
    ("mass", "mg", 1e3), ("heat", "mW", 1e3), ("dose", "uSv/h", 1e6),
])
def test_units_round_trip(quantity, unit, factor):
    base = radphys.decay({"Co-60": "1 GBq"}, end="1 y", points=2, quantity=quantity)
    shown = base.in_unit(unit)
    assert shown.unit == unit
    assert list(shown.column("Co-60")) == pytest.approx([v * factor for v in base.column("Co-60")], rel=1e-14)


def test_mol_and_atoms():
    result = radphys.decay({"Co-60": "1 g"}, end="1 y", points=2, quantity="mass")
    atoms = result.in_unit("atoms").column("Co-60")[0]
    mol = result.in_unit("mol").column("Co-60")[0]
    assert atoms == pytest.approx(1.0 / (59.41896 * NEUTRON_U * U_G), rel=1e-5)
    assert mol * 6.02214076e23 == pytest.approx(atoms, rel=1e-14)


@pytest.mark.parametrize("quantity,unit", [("activity", "W"), ("heat", "Bq"), ("mass", "furlong"),
                                           ("decays", "mol")])
def test_bad_units(quantity, unit):
    with pytest.raises(radphys.InputError, match="unknown unit"):
        radphys.decay({"Co-60": "1 GBq"}, end="1 y", points=2, quantity=quantity, unit=unit)


def test_unknown_quantity():
    with pytest.raises(radphys.InputError, match="quantity must be one of"):
        radphys.decay({"Co-60": "1 GBq"}, end="1 y", quantity="warmth")


def test_heat_frame_when_pandas_is_present():
    pytest.importorskip("pandas")
    frame = radphys.decay({"Cs-137": "1 GBq"}, end="1 y", points=2).heat_dataframe()
    assert frame[("total", "all")].iloc[-1] == pytest.approx(
        sum(frame[("total", c)].iloc[-1] for c in ("alpha", "beta", "gamma")), rel=1e-14)


def test_an_inventory_without_its_daughters_says_so():
    # Sr-90 alone: 1 kCi gives 3.7e13 Bq x 0.1958 MeV (its mean beta energy)
    # = 1.16 W; Y-90 in equilibrium would add 3.7e13 Bq x 0.9337 MeV = 5.53 W.
    alone = radphys.Inventory({"Sr-90": "1 kCi"})
    with pytest.warns(UserWarning, match=r"Y-90 holds 0 % of its equilibrium with Sr-90.*with_equilibrium"):
        assert alone.heat()["total"] == pytest.approx(1.161, rel=2e-3)
    with pytest.warns(UserWarning, match=r"Ba-137m holds 0 % of its equilibrium with Cs-137"):
        radphys.Inventory({"Cs-137": "1 GBq"}).spectrum()
    import warnings
    with warnings.catch_warnings():
        warnings.simplefilter("error")  # in equilibrium, or nothing to grow in: no note
        assert alone.with_equilibrium().heat()["total"] == pytest.approx(6.69, rel=2e-3)
        radphys.Inventory({"Co-60": "1 GBq"}).heat()
