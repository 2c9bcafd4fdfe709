"""Interaction coefficients against the NIST XCOM/XAAMDI tables (values in cm^2/g)."""

import pytest

import radphys
from conftest import needs

pytestmark = needs("GETELEM_ATTEN", "GETELEM_ATTEN_ENG")

# NIST Standard Reference Database 126 grid points (cm^2/g).
NIST_POINTS = [
    # material, row, energy (eV), mu/rho, mu_en/rho
    ("Pb", 82, 1e6, 0.07102, 0.03654),
    ("Fe", 26, 1e5, 0.3717, 0.2177),
    ("H", 1, 2e7, 0.02153, 0.01606),
    ("water", 154, 1e6, 0.07072, 0.03103),
    ("concrete-nist", 132, 1e6, 0.06495, 0.02843),
]


@pytest.mark.parametrize("material, row, energy, mu, mu_en", NIST_POINTS)
def test_grid_points_by_name_and_row(material, row, energy, mu, mu_en):
    assert radphys.material_row(material) == row
    assert radphys.mu_rho(material, energy) == pytest.approx(mu, rel=1e-9)
    assert radphys.mu_rho(row, energy) == radphys.mu_rho(material, energy)
    assert radphys.mu_en_rho(material, energy) == pytest.approx(mu_en, rel=1e-9)


def test_energies_as_a_sequence(array_mode):
    values = radphys.mu_rho("pb", [1e5, 1e6])
    assert list(values) == pytest.approx([5.549, 0.07102], rel=1e-9)
    if array_mode == "lists":
        assert isinstance(values, list)


@needs("GETMAT_ATTEN", "GETMAT_ATTEN_ENG")
def test_mixture_of_hydrogen_and_oxygen_is_water():
    water = {"H": 0.111898, "O": 0.888102}
    # 0.111898 * 0.1263 + 0.888102 * 0.06372 (NIST, 1 MeV)
    assert radphys.mixture_mu_rho(water, 1e6) == pytest.approx(0.111898 * 0.1263 + 0.888102 * 0.06372,
                                                                 rel=1e-9)
    assert radphys.mixture_mu_en_rho([(1, 0.111898), (8, 0.888102)], 1e6) == pytest.approx(
        0.111898 * 0.05556 + 0.888102 * 0.02794, rel=1e-9)


@needs("GETABSORB", "GETEXPOSURE")
def test_tissue_and_air():
    assert radphys.tissue_absorption(1e6) == pytest.approx(0.03074, rel=1e-9)
    assert radphys.air_absorption(1e6) == pytest.approx(0.02789, rel=1e-9)
    # Below 1 keV the fitted extrapolation, no error.
    assert radphys.tissue_absorption(500.0) > radphys.tissue_absorption(1000.0)


@pytest.mark.parametrize("call, export, code", [
    (lambda: radphys.mu_rho("Pb", 0.0), "GETELEM_ATTEN", -9),
    (lambda: radphys.mu_rho("Pb", 2.1e7), "GETELEM_ATTEN", -9),
    (lambda: radphys.mu_en_rho(155, 1e6), "GETELEM_ATTEN_ENG", -2),
    (lambda: radphys.mu_rho("Pb", 999.0), "GETELEM_ATTEN", -10),
])
def test_coefficient_errors(call, export, code):
    with pytest.raises(radphys.ExportError) as caught:
        call()
    assert (caught.value.export, caught.value.code) == (export, code)


def test_unknown_materials():
    with pytest.raises(radphys.MaterialError):
        radphys.mu_rho("unobtainium", 1e6)
    with pytest.raises(radphys.MaterialError):
        radphys.material_row("Ds")  # an element without coefficients (Z > 92)
    assert radphys.material_row("Lead_Glass") == radphys.material_row("lead-glass") == 136
    # A row number beyond 32 bits names no row; it must not wrap to one
    # (2**32 + 82 would arrive as lead).
    for row in (2**32 + 82, -2**31 - 1, float(2**40)):
        with pytest.raises(radphys.MaterialError):
            radphys.mu_rho(row, 1e6)
    assert radphys.material_row(82.0) == 82
