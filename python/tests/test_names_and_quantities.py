"""Names, quantities and materials as people type them: the parser shared with the radphys command."""

import math

import pytest

import radphys

JULIAN_YEAR = 365.25 * 86400.0


@pytest.mark.parametrize("text, identity", [
    ("Cs-137", (55, 137, 0)),
    ("cs137", (55, 137, 0)),
    ("CS-137", (55, 137, 0)),
    ("137Cs", (55, 137, 0)),
    ("137-Cs", (55, 137, 0)),
    ("Cs 137", (55, 137, 0)),
    ("Co\u201360", (27, 60, 0)),       # en dash from a word processor
    ("Co\u221260", (27, 60, 0)),       # minus sign
    ("99mTc", (43, 99, 1)),
    ("Tc-99m", (43, 99, 1)),
    ("Ba137m", (56, 137, 1)),
    ("Hf-178m1", (72, 178, 1)),
    ("Hf-178m2", (72, 178, 2)),
    ("Ir-192m2", (77, 192, 2)),
    ("Ir-192n", (77, 192, 2)),          # n: the second isomer
    ("99Mo", (42, 99, 0)),              # molybdenum, not O-99m
    ("N-13", (7, 13, 0)),               # nitrogen, not the neutron
    ("n-1", (0, 1, 0)),                 # the free neutron
])
def test_name_spellings(text, identity):
    assert radphys.parse_nuclide(text) == identity
    assert radphys.Nuclide(text) == identity


def test_a_bare_m_is_refused_when_the_data_set_has_two_isomers():
    # Hf-178m1 lives 4 s, Hf-178m2 31 y; other tables call the latter "Hf-178m".
    with pytest.raises(radphys.NuclideNameError, match="Hf-178m1.*Hf-178m2"):
        radphys.parse_nuclide("Hf-178m")
    # With one isomer in the data set, m is that one.
    assert radphys.parse_nuclide("Ba-137m") == (56, 137, 1)


def test_names_from_tuples_and_back():
    # The data set holds a second isomer of Am-242 (14 ms): a bare "m" would be
    # refused on reading, so the first is written m1 and reads back.
    assert radphys.nuclide_name((95, 242, 1)) == "Am-242m1"
    assert radphys.parse_nuclide(radphys.nuclide_name((95, 242, 1))) == (95, 242, 1)
    assert radphys.nuclide_name((56, 137, 1)) == "Ba-137m"
    assert radphys.nuclide_name("ir192n") == "Ir-192m2"
    assert radphys.nuclide_name(27, 60) == "Co-60"
    assert repr(radphys.Nuclide("Co-60")) == "Nuclide('Co-60': Z=27, A=60, I=0)"


@pytest.mark.parametrize("text, dimension, value", [
    ("1250 keV", "energy", 1.25e6),
    ("1250KeV", "energy", 1.25e6),
    ("1.25 mev", "energy", 1.25e6),
    ("0", "energy", 0.0),               # zero needs no unit
    ("10 y", "time", 10 * JULIAN_YEAR),
    ("10yr", "time", 10 * JULIAN_YEAR),
    ("2 wk", "time", 14 * 86400.0),
    ("5 ms", "time", 5e-3),
    ("3 us", "time", 3e-6),
    ("3 \u00b5s", "time", 3e-6),        # micro sign
    ("90", "time", 90.0),               # bare: seconds
    ("1 GBq", "activity", 1e9),
    ("1 PBq", "activity", 1e15),
    ("10 mCi", "activity", 3.7e8),
    ("2 nCi", "activity", 74.0),
    ("1 \u03bcCi", "activity", 3.7e4),  # Greek mu
    ("1 kCi", "activity", 3.7e13),
    ("5 ng", "mass", 5e-9),
    ("5 \u00b5g", "mass", 5e-6),
    ("2 in", "length", 5.08),
    ("1 ft", "length", 30.48),
    ("2.5 uSv/h", "dose rate", 2.5e-6),
    ("100 mrem/h", "dose rate", 1e-3),
])
def test_quantities(text, dimension, value):
    assert radphys.to_base(text, dimension) == pytest.approx(value, rel=1e-12)


@pytest.mark.parametrize("text, dimension, words", [
    ("1250", "energy", "has no unit"),
    ("1 mbq", "activity", "could be mBq or MBq"),
    ("10 yrs2", "time", "unknown time unit"),
    ("ten years", "time", "not a number"),
    ("inf s", "time", "not a number"),
    ("0x10 s", "time", "not a number"),
])
def test_unreadable_quantities(text, dimension, words):
    with pytest.raises(radphys.UnitError, match=words):
        radphys.to_base(text, dimension)


def test_numbers_pass_through_in_base_units():
    assert radphys.to_base(1.5, "time") == 1.5
    with pytest.raises(radphys.UnitError):
        radphys.to_base(None, "time")
    assert radphys.amount("1 GBq") == (1e9, True)
    assert radphys.amount(2.0) == (2.0, True)  # a bare amount is Bq
    assert radphys.amount("2") == (2.0, True)
    assert radphys.amount("2 mg") == (pytest.approx(2e-3), False)


@pytest.mark.parametrize("name", ["Pb", "pb", "lead", "LEAD", "82"])
def test_material_names_are_the_commands(name):
    assert radphys.material_row(name) == 82


def test_compound_names_and_densities():
    assert radphys.material_row("lead glass") == radphys.material_row("lead_glass") == 136
    # Two ordinary concretes; plain "concrete" is the one of ANSI/ANS-6.4.3.
    assert radphys.MATERIALS["concrete-nist"] == (132, "ordinary concrete of NIST", 2.3)
    assert radphys.MATERIALS["concrete-ans"] == (200, "ordinary concrete of ANSI/ANS-6.4.3", 2.3)
    assert radphys.material_row("concrete") == radphys.material_row("concrete-ans") == 200
    # The same energies in eV or with a unit.
    assert radphys.mu_rho("lead", "662 keV") == radphys.mu_rho("Pb", 662e3)
    assert math.isclose(radphys.mu_rho("lead", "1 MeV"), 0.07102, rel_tol=1e-9)  # NIST grid point


def test_mixture_fractions_must_add_up_to_one():
    with pytest.raises(radphys.MaterialError, match="add up to 0.9"):
        radphys.mixture_mu_rho({"Fe": 0.5, "Pb": 0.4}, 1e6)
    # Water by mass: 0.111894 H, 0.888106 O (NIST); the sum of weighted mu/rho.
    water = radphys.mixture_mu_rho({"H": 0.111894, "O": 0.888106}, "1 MeV")
    assert water == pytest.approx(0.111894 * radphys.mu_rho("H", 1e6) + 0.888106 * radphys.mu_rho("O", 1e6),
                                  rel=1e-12)
