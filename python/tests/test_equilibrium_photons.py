"""The single-nuclide photon quantities with the descendants in equilibrium:
each must equal the parent's own quantity plus the descendant's, computed
separately, at the activity ratio worked out from the ENDF/B-VIII.1 files."""

import warnings

import pytest

import radphys
from conftest import needs

pytestmark = needs("DECAY", "RESETMEM", "GETBEQ", "GETMASS", "GETDOSE", "GETSV", "GETMCNPWT", "GETGAMMA")

# Bq of the daughter per Bq of the parent in equilibrium: the branching times
# T_parent / (T_parent - T_daughter) (dec-055_Cs_137: 9.492526e8 s, 94.69945 %
# of 100.000 % to Ba-137m, 153.12 s; dec-044_Ru_106: 3.212352e7 s, all to
# Rh-106, 30.07 s).
CASES = [
    ("Cs-137", "Ba-137m", 94.69945 / (94.69945 + 5.300549) * 9.492526e8 / (9.492526e8 - 153.12)),
    ("Ru-106", "Rh-106", 3.212352e7 / (3.212352e7 - 30.07)),
]


@pytest.mark.parametrize("parent,daughter,ratio", CASES)
def test_dose_rate_adds_the_daughter_at_its_ratio(parent, daughter, ratio):
    with warnings.catch_warnings():
        warnings.simplefilter("ignore")
        own = radphys.dose_rate(parent)
        own_gbq = radphys.dose_rate(parent, "1 GBq")
    expected = own + ratio * radphys.dose_rate(daughter)
    assert radphys.dose_rate(parent, equilibrium=True) == pytest.approx(expected, rel=1e-6)
    expected_gbq = own_gbq + radphys.dose_rate(daughter, ratio * 1e9)
    assert radphys.dose_rate(parent, "1 GBq", equilibrium=True) == pytest.approx(expected_gbq, rel=1e-6)
    assert radphys.dose_rate(parent, 0, equilibrium=True) == 0.0


def test_equilibrium_dose_rate_does_not_warn_and_changes_nothing_without_daughters():
    with warnings.catch_warnings():
        warnings.simplefilter("error")
        radphys.dose_rate("Cs-137", equilibrium=True)  # Ba-137m is in: no warning of what is left out
    with pytest.warns(UserWarning, match="equilibrium=True"):
        radphys.dose_rate("Cs-137")
    # Co-60 has no radioactive descendant: the option changes nothing.
    assert radphys.dose_rate("Co-60", "1 GBq", equilibrium=True) == radphys.dose_rate("Co-60", "1 GBq")
    assert radphys.source_weight("Co-60", equilibrium=True) == radphys.source_weight("Co-60")


@pytest.mark.parametrize("parent,daughter,ratio", CASES)
def test_lines_and_source_weight_add_the_daughter_at_its_ratio(parent, daughter, ratio):
    combined = radphys.lines(parent, "gamma", equilibrium=True)
    expected = dict(radphys.lines(parent, "gamma"))
    for e, y in radphys.lines(daughter, "gamma"):
        expected[e] = expected.get(e, 0.0) + ratio * y
    assert list(combined.energies) == sorted(expected)
    assert list(combined.yields) == pytest.approx([expected[e] for e in sorted(expected)], rel=1e-6)
    with warnings.catch_warnings():
        warnings.simplefilter("ignore")
        weight = radphys.source_weight(parent) + ratio * radphys.source_weight(daughter)
    assert radphys.source_weight(parent, equilibrium=True) == pytest.approx(weight, rel=1e-6)
    # min_energy still applies to every member's lines.
    above = radphys.lines(parent, "gamma", min_energy="500 keV", equilibrium=True)
    assert all(e > 500e3 for e in above.energies)
    assert dict(above) == pytest.approx({e: y for e, y in expected.items() if e > 500e3}, rel=1e-6)
