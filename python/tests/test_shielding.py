"""The shield: one per library, each Shield object loads its own before use."""

import pytest

import radphys
from conftest import needs

pytestmark = needs("LOAD_SHIELD", "PHOTONATTEN", "PHOTONENGABS", "GETMFP", "GETATTEN",
                   "GETELEM_ATTEN", "GETPHOTONS")

# NIST iron at 1 MeV: mu/rho 0.05995, mu_en/rho 0.02603 cm^2/g.
IRON_MU_1MEV = 0.05995
IRON_MU_EN_1MEV = 0.02603


def test_iron_slab():
    iron = radphys.Shield("Fe", density=7.874, thickness=2.0)
    assert iron.linear_attenuation(1e6) == pytest.approx(7.874 * IRON_MU_1MEV, rel=1e-9)
    assert iron.mean_free_paths(1e6) == pytest.approx(2.0 * 7.874 * IRON_MU_1MEV, rel=1e-9)
    assert iron.energy_absorption(1e6) == pytest.approx(IRON_MU_EN_1MEV, rel=1e-9)


def test_two_shields_used_in_turn_each_answer_for_themselves():
    iron = radphys.Shield({26: 1.0}, density=7.874, thickness=2.0)
    water = radphys.Shield("water", thickness=10.0)  # NIST density 1.0
    assert water.density == 1.0
    assert iron.mean_free_paths(1e6) == pytest.approx(2.0 * 7.874 * IRON_MU_1MEV, rel=1e-9)
    assert water.mean_free_paths(1e6) == pytest.approx(10.0 * 0.07072, rel=1e-9)
    # The library's shield is now the one used last.
    assert radphys.raw.GETMFP(1e6) == pytest.approx(10.0 * 0.07072, rel=1e-9)


def test_attenuation_sum_over_the_lines_of_a_nuclide():
    lead = radphys.Shield("Pb", density=11.35, thickness=1.0)
    lines = radphys.lines("Ba-137m")
    assert lead.attenuation_sum("Ba-137m") == pytest.approx(
        sum(radphys.mu_rho("Pb", e) for e in lines.energies), rel=1e-12)
    with pytest.raises(radphys.NuclideNotFoundError):
        lead.attenuation_sum("Co-1")  # absent: an error, not a sum of 0
    # Co-60's L X-rays lie below 1 keV, where lead has no coefficient.
    with pytest.raises(radphys.ExportError) as caught:
        lead.attenuation_sum("Co-60")
    assert (caught.value.export, caught.value.code) == ("GETATTEN", -10)
    radphys.set_energy_cutoff(20)
    above_1kev = radphys.lines("Co-60", min_energy=1000)
    assert lead.attenuation_sum("Co-60", min_energy=1000) == pytest.approx(
        sum(radphys.mu_rho("Pb", e) for e in above_1kev.energies), rel=1e-12)
    assert radphys.energy_cutoff() == 20


def test_shield_errors():
    for bad in (dict(density=0.0), dict(density=-1.0), dict(density=7.874, thickness=-5),
                dict(density=7.874, thickness="-1 cm"), dict(density=7.874, thickness="2 parsecs")):
        with pytest.raises(radphys.InputError):
            radphys.Shield("Fe", **bad)
    # Mass fractions that do not add up to 1 leave part of the mass out.
    with pytest.raises(radphys.MaterialError, match="add up to 0.9"):
        radphys.Shield({"Fe": 0.5, "Pb": 0.4}, density=9.0)
    with pytest.raises(radphys.ExportError) as caught:
        radphys.Shield([(26, 0.01)] * 100, density=7.874)
    assert caught.value.code == -12
    with pytest.raises(ValueError):
        radphys.Shield("Fe")  # an element has no default density
    lead = radphys.Shield("Pb", density=11.35)
    with pytest.raises(radphys.ExportError) as caught:
        lead.linear_attenuation(-1.0)
    assert (caught.value.export, caught.value.code) == ("PHOTONATTEN", -9)
    with pytest.raises(radphys.ExportError) as caught:
        lead.attenuation_sum((111, 1, 0))
    assert (caught.value.export, caught.value.code) == ("GETATTEN", -2)


def test_rows_that_would_end_the_component_list_are_refused():
    # LOAD_SHIELD stops at the first row entry <= 0: iron then lead with a
    # row 0 between them would load iron alone and report lead's share as
    # nothing; a row 0 alone would leave no shield.
    with pytest.raises(radphys.MaterialError):
        radphys.Shield({"Fe": 0.5, 0: 0.25, "Pb": 0.25}, density=8.0)
    with pytest.raises(radphys.MaterialError):
        radphys.Shield([(-82, 1.0)], density=11.35)
    # An unknown row that is positive reaches the library and fails there.
    empty_row = radphys.Shield({100: 1.0}, density=1.0)
    with pytest.raises(radphys.ExportError) as caught:
        empty_row.linear_attenuation(1e6)
    assert (caught.value.export, caught.value.code) == ("PHOTONATTEN", -2)
