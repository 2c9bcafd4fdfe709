"""Typed materials through the host library: the same reader as radphys mu.

Mass fractions by hand from the IUPAC abridged atomic weights (H 1.008,
C 12.011, O 15.999, Ca 40.078): CaCO3 is 12.011 / 100.086 = 0.120007 carbon.
"""

import pytest

import radphys


@pytest.mark.parametrize("text, expected", [
    ("H2O", {1: 0.111907, 8: 0.888093}),
    ("CaCO3", {6: 0.120007, 8: 0.479558, 20: 0.400436}),
    ("Ca(OH)2", {1: 0.027209, 8: 0.431868, 20: 0.540922}),
    ("CuSO4\u00b75H2O", {1: 0.040372, 8: 0.576709, 16: 0.128406, 29: 0.254513}),
    ("water=0.6,H=0.4", {154: 0.6, 1: 0.4}),
])
def test_mass_fractions(text, expected):
    m = radphys.material(text)
    assert dict(m.components) == pytest.approx(expected, abs=2e-6)
    assert m.density == 0.0


def test_names_keep_their_nominal_density_and_case_decides():
    assert radphys.material("lead").components == [(82, 1.0)] and radphys.material("lead").density == 11.35
    assert radphys.material("stainless-steel").density == 8.0
    assert len(radphys.material("C1O1").components) == 2         # carbon monoxide, spelled so
    assert len(radphys.material("CO2").components) == 2          # not an element in the wrong case
    assert radphys.material("Co").components == [(27, 1.0)]      # cobalt
    # All capitals that are also an element symbol are refused, naming the
    # element and the spelling of the compound (as the command does).
    with pytest.raises(radphys.MaterialError, match=r"CO: did you mean Co \(cobalt\)\?.*write C1O1"):
        radphys.material("CO")


def test_mu_rho_of_a_formula_matches_the_named_row():
    # The acceptance bound is 0.5 %; at 662 keV they agree to about 1e-4.
    assert radphys.mu_rho("H2O", "662 keV") == pytest.approx(radphys.mu_rho("water", "662 keV"), rel=5e-3)
    assert radphys.mu_rho("C1O1", 1e6) != radphys.mu_rho("Co", 1e6)


@pytest.mark.parametrize("text, words", [
    ("Xy2", "unknown element 'Xy'"),
    ("Ca(OH2", "is not closed"),
    ("water=0.6,concrete=0.3", "add up to 0.9"),
    ("unobtainium", "unknown material"),
    ("PB", r"did you mean Pb \(lead\)\?"),      # not phosphorus boride
    ("CO", r"did you mean Co \(cobalt\)\?.*C1O1"),
    ("Portland", "did you mean concrete"),
])
def test_faults_are_named(text, words):
    with pytest.raises(radphys.MaterialError, match=words):
        radphys.material(text)

