"""Nuclide constants against numbers worked out from the ENDF/B-VIII.1 decay files."""

import math

import pytest

import radphys
from conftest import needs

AVOGADRO = 6.02214076e23
NEUTRON_MASS_U = 1.00866491595  # ENDF's AWR is a mass in neutron masses

# dec-027_Co_060.endf, MF=8 MT=457: T1/2 = 1.663442e8 s (1925.28 d).
CO60_HALF_LIFE = 1.663442e8
# dec-055_Cs_137.endf: AWR 135.731, T1/2 = 9.492526e8 s.
CS137_HALF_LIFE = 9.492526e8
CS137_MOLAR_MASS = 135.731 * NEUTRON_MASS_U
# Activity of 1 g of Cs-137: ln 2 / T1/2 * N_A / M = 3.2119e12 Bq.
CS137_ACTIVITY_OF_1G = math.log(2) / CS137_HALF_LIFE * AVOGADRO / CS137_MOLAR_MASS
# ICRP 68 worker ingestion coefficient of Cs-137: 1.3e-8 Sv/Bq.
CS137_DOSE_COEFFICIENT = 1.3e-8


@needs("HALFLIFE")
def test_half_lives_by_name_and_identity():
    assert radphys.half_life("Co-60") == pytest.approx(CO60_HALF_LIFE, rel=1e-6)
    assert radphys.half_life((27, 60, 0)) == radphys.half_life("co60")
    assert radphys.half_life("Cs-137") == pytest.approx(CS137_HALF_LIFE, rel=1e-6)
    assert radphys.half_life("Co-59") == 0.0  # stable


@needs("GETBEQ", "GETMASS", "GETTOXIC")
def test_activity_mass_and_toxicity_of_cs137():
    assert CS137_ACTIVITY_OF_1G == pytest.approx(3.2119e12, rel=1e-4)
    assert radphys.activity("Cs-137", 1.0) == pytest.approx(CS137_ACTIVITY_OF_1G, rel=1e-5)
    assert radphys.activity("Cs-137", 2.5) == pytest.approx(2.5 * CS137_ACTIVITY_OF_1G, rel=1e-5)
    assert radphys.mass("Cs-137", CS137_ACTIVITY_OF_1G) == pytest.approx(1.0, rel=1e-5)
    assert radphys.toxicity("Cs-137", 1.0) == pytest.approx(
        CS137_ACTIVITY_OF_1G * CS137_DOSE_COEFFICIENT, rel=1e-5)
    assert radphys.activity("Co-59", 1.0) == 0.0


@needs("GETBEQ", "GETMASS", "HALFLIFE")
@pytest.mark.parametrize("fn, amount", [
    (radphys.activity, -1), (radphys.mass, -1.0), (radphys.toxicity, float("nan")),
    (radphys.activity, "-2 mg"), (radphys.mass, float("inf"))])
def test_negative_or_unusable_amounts_raise(fn, amount):
    # The library would turn -1 g into -3.2e12 Bq; a person meant something else.
    with pytest.raises(radphys.InputError):
        fn("Cs-137", amount)


@needs("GETBEQ", "GETMASS")
def test_amounts_with_units():
    assert radphys.activity("Cs-137", "2.5 g") == pytest.approx(2.5 * CS137_ACTIVITY_OF_1G, rel=1e-5)
    assert radphys.activity("Cs-137", "1 mg") == pytest.approx(1e-3 * CS137_ACTIVITY_OF_1G, rel=1e-5)
    # 10 mCi = 3.7e8 Bq.
    assert radphys.mass("Cs-137", "10 mCi") == pytest.approx(3.7e8 / CS137_ACTIVITY_OF_1G, rel=1e-5)


@needs("HALFLIFE", "GETBEQ", "GETMASS", "GETTOXIC")
@pytest.mark.parametrize("fn, export, args", [
    (radphys.half_life, "HALFLIFE", ()),
    (radphys.activity, "GETBEQ", (1.0,)),
    (radphys.mass, "GETMASS", (1.0,)),
    (radphys.toxicity, "GETTOXIC", (1.0,)),
])
@pytest.mark.parametrize("nuclide", ["Co-1", (111, 60, 0), (27, 60, 3), (27, 0, 0)])
def test_refused_identities_raise_with_the_code(fn, export, args, nuclide):
    with pytest.raises(radphys.NuclideNotFoundError) as caught:
        fn(nuclide, *args)
    error = caught.value
    assert (error.export, error.code) == (export, -2)
    assert "identity out of range" in error.meaning and "not in the data set" in error.meaning
    assert "is not in the data set" in str(error) and "returned" not in str(error)
    assert isinstance(error, LookupError)
