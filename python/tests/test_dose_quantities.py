"""The dose quantities of shielded_dose_rate and Model: H*(10) by default,
effective dose by geometry, tissue by name, each against fluence x the ICRP
coefficient read by hand; and the notes on what a photon dose leaves out."""

import math

import pytest

import radphys
from conftest import needs

pytestmark = needs("GETPHOTONS", "GETELEM_ATTEN", "GETABSORB", "GETEXPOSURE", "LOAD_BUILDUPT", "GETBUILDUP",
                   "DECAY", "RESETMEM", "HALFLIFE")

# Fluence rate of 1e9 photons/s at 1 m, /cm^2/s; pSv cm^2 x that x 3600 s/h x 1e-12 is Sv/h.
FLUENCE_1M = 1e9 / (4 * math.pi * 1e4)


def sv_per_hour(psv_cm2):
    return FLUENCE_1M * psv_cm2 * 1e-12 * 3600


@pytest.mark.parametrize("response, energy, coefficient, key", [
    (None, 1e6, 5.20, "h10"),             # the default: H*(10), ICRP 74 at 1 MeV
    ("h10", 60e3, 0.51, "h10"),           # near the minimum of the H*(10) curve
    ("effective-AP", 1e6, 4.49, "effective-AP"),   # ICRP 116
    ("effective-ISO", 662e3, 2.17, "effective-ISO"),
    ("Effective-PA", 1e6, 3.84, "effective-PA"),   # names are read without regard to case
])
def test_point_source_in_vacuum_is_fluence_times_the_coefficient(response, energy, coefficient, key):
    kwargs = {} if response is None else {"response": response}
    r = radphys.shielded_dose_rate([(energy, 1e9)], distance=100, medium="vacuum", buildup="none", **kwargs)
    assert r.unit == "Sv/h"
    assert r.total == pytest.approx(sv_per_hour(coefficient), rel=1e-4)
    assert r.response == key


def test_tissue_stays_available_and_says_what_it_is():
    r = radphys.shielded_dose_rate([(1e6, 1e9)], distance=100, medium="vacuum", buildup="none", response="tissue")
    # GETDOSE's weighting: E mu_en/rho(tissue) 4.5916e-18 Sv/h per (eV cm2/g) per photon/s at 1 m.
    assert r.total == pytest.approx(1e9 * 1e6 * 0.03074 * 4.5916e-18, rel=1e-6)
    assert "kerma" in r.response_description
    code, key, description, unit = radphys.shielded_dose.response_info("air-kerma")
    assert (key, unit) == ("air-kerma", "Gy/h")


def test_notes_name_fission_neutrons_bremsstrahlung_and_soft_lines():
    cf = radphys.shielded_dose_rate({"Cf-252": 1e9}, distance=100)
    assert any("spontaneous fission in Cf-252" in n and "neutrons" in n for n in cf.notes)
    sr = radphys.shielded_dose_rate({"Sr-90": 1e9}, distance=100)
    assert any("bremsstrahlung" in n for n in sr.notes)
    co = radphys.shielded_dose_rate({"Co-60": 1e9}, distance=100)
    assert not any("bremsstrahlung" in n or "fission" in n for n in co.notes)
    soft = radphys.shielded_dose_rate([(8e3, 1e9), (1e6, 1e9)], distance=100, medium="vacuum", buildup="none")
    assert any("below 10 keV" in n for n in soft.notes)
    assert soft.total == pytest.approx(sv_per_hour(5.20), rel=1e-4)


def test_model_defaults_to_h10_and_carries_the_notes():
    m = radphys.Model(sources=[{"shape": "point", "center": [0, 0, 0], "nuclides": {"Cf-252": "1 GBq"}}],
                      detectors=[[100, 0, 0]])
    r = m.dose_rates()
    assert r.response == "h10" and r.unit == "Sv/h"
    assert any("Cf-252" in n for n in r.notes)
    e = radphys.Model(sources=[{"shape": "point", "photons": [[1.0, 1e9]]}], detectors=[[100, 0, 0]],
                      medium="vacuum", buildup="none", response="effective-AP").dose_rates()
    assert e.response == "effective-AP"
    assert e[0].total == pytest.approx(sv_per_hour(4.49), rel=1e-3)


def test_unknown_response_and_energy_above_the_table_are_refused():
    with pytest.raises(radphys.ShieldingError, match="effective-AP"):
        radphys.shielded_dose_rate([(1e6, 1.0)], distance=100, response="effective")
    with pytest.raises(radphys.ShieldingError, match="10 MeV"):
        radphys.shielded_dose_rate([(12e6, 1.0)], distance=100)
