"""Photon lines against the ENDF/B-VIII.1 decay files; the cut-off is library state."""

import pytest

import radphys
from conftest import needs

# dec-027_Co_060.endf, MF=8 MT=457 discrete gamma lines (eV).
CO60_MAIN_LINES = (1173228.0, 1332492.0)


@needs("GETGAMMA", "GETXRAYS", "GETPHOTONS")
def test_lines_of_one_nuclide(array_mode):
    gamma = radphys.lines("Co-60", kind="gamma")
    assert len(gamma) == 6
    assert list(gamma.energies) == sorted(gamma.energies)
    assert set(CO60_MAIN_LINES) <= set(gamma.energies)
    main = dict(gamma)
    assert main[1173228.0] == pytest.approx(0.9985, abs=1e-4)
    assert main[1332492.0] == pytest.approx(0.99983, abs=1e-4)
    xray = radphys.lines("Na-22", kind="xray")
    assert xray[len(xray) - 1] == pytest.approx((511000.0, 1.7989), rel=1e-4)  # annihilation
    both = radphys.lines("Ba-137m")
    assert len(both) == len(radphys.lines("Ba-137m", "gamma")) + len(radphys.lines("Ba-137m", "xray"))
    assert both[0][0] == pytest.approx(661657.0)  # gamma lines first
    assert len(radphys.lines("Cs-137", "xray")) == 0  # the 662 keV line is Ba-137m's


@needs("GETGAMMA")
def test_min_energy_is_strict_and_restores_the_cutoff():
    radphys.set_energy_cutoff(500)
    above = radphys.lines("Co-60", kind="gamma", min_energy=1173228.0)
    assert list(above.energies) == [1332492.0, 2158570.0, 2505692.0]
    assert radphys.energy_cutoff() == 500
    # A fractional bound is applied exactly although the cut-off is whole eV.
    assert len(radphys.lines("Co-60", kind="gamma", min_energy=1173227.5)) == 4
    # Without min_energy the library's cut-off applies.
    radphys.set_energy_cutoff(1200000)
    assert len(radphys.lines("Co-60", kind="gamma")) == 3
    # min_energy replaces the cut-off for the call, also when lower.
    assert len(radphys.lines("Co-60", kind="gamma", min_energy=0)) == 6
    assert radphys.energy_cutoff() == 1200000


@needs("GETGAMMA", "GETXRAYS")
def test_line_errors():
    with pytest.raises(radphys.ExportError) as caught:
        radphys.lines("Co-1", kind="gamma")
    assert (caught.value.export, caught.value.code) == ("GETGAMMA", -2)
    with pytest.raises(ValueError):
        radphys.lines("Co-60", kind="beta")
    with pytest.raises(ValueError):
        radphys.lines((0, 0, 0))


@needs("DECAY", "GETPHOTONS", "GETGAMMA")
def test_inventory_spectrum_after_a_decay(monkeypatch):
    # Before any decay() there is no mixture to speak of: a plain message,
    # not the library's "empty decay store" code.
    monkeypatch.setattr(radphys.decay_chain._last, "mixture", None, raising=False)
    with pytest.raises(radphys.InputError, match=r"radphys\.decay"):
        radphys.spectrum()
    result = radphys.decay({"Cs-137": "1 g"}, end=3.15e7, points=2)
    radphys.reset_decay_store()  # the library's store is not where the mixture lives
    gamma = radphys.spectrum(kind="gamma")
    assert list(radphys.spectrum(result, kind="gamma")) == list(gamma)
    assert list(radphys.spectrum("gamma")) == list(gamma)
    assert list(gamma.energies) == sorted(gamma.energies, reverse=True)
    # Per decay of the inventory: Cs-137 and Ba-137m decay at nearly the same rate
    # (0.946 of Cs-137's), Ba-137m gives 0.899 photons of 661.657 keV per decay.
    line = dict(gamma)[661657.0]
    share = 0.9469 / (1 + 0.9469)
    assert line == pytest.approx(0.899 * share, rel=2e-3)
    assert len(radphys.spectrum(min_energy=600e3)) == 1


@needs("GETDOSE", "GETSV", "GETMCNPWT", "GETGAMMA")
def test_dose_rate_and_source_weight():
    per_bq = radphys.dose_rate("Co-60")
    assert per_bq > 0
    assert radphys.dose_rate("Co-60", activity=1e9) == pytest.approx(1e9 * per_bq, rel=1e-12)
    assert radphys.dose_rate("H-3") == 0.0
    # Co-60: sixteen lines, yields summing to nearly two photons per decay.
    assert radphys.source_weight("Co-60") == pytest.approx(1.9986, abs=1e-3)
    with radphys.cutoff_at(10000):
        assert radphys.source_weight("Co-60") == pytest.approx(
            sum(y for e, y in radphys.lines("Co-60", "gamma")), rel=1e-12)
    with pytest.raises(radphys.InputError):
        radphys.dose_rate("Co-60", activity=-1.0)
    # 1 GBq as a string is 1e9 Bq.
    assert radphys.dose_rate("Co-60", activity="1 GBq") == pytest.approx(1e9 * per_bq, rel=1e-12)
    # A nuclide the data set lacks is an error, not a dose rate of 0.
    with pytest.raises(radphys.NuclideNotFoundError):
        radphys.dose_rate("Cs-137m", activity=1e9)


@pytest.mark.parametrize("nuclide, daughter", [("Cs-137", "Ba-137m"), ("Sr-90", "Y-90"), ("Co-60", None)])
def test_a_dose_rate_that_leaves_out_the_daughter_giving_the_dose_says_so(nuclide, daughter):
    import warnings
    with warnings.catch_warnings(record=True) as caught:
        warnings.simplefilter("always")
        radphys.dose_rate(nuclide, "1 GBq")
    said = [str(w.message) for w in caught if "comes from its daughters" in str(w.message)]
    if daughter:
        assert len(said) == 1 and daughter in said[0] and caught[0].filename == __file__
    else:
        assert not said


def test_the_constant_above_20_kev_drops_americiums_soft_x_rays():
    # Am-241: the 13.9 and 17.5 keV L X-rays carry most of the all-lines value.
    all_lines = radphys.dose_rate("Am-241")
    with radphys.cutoff_at(20e3):
        above = radphys.dose_rate("Am-241")
    assert all_lines * 1e12 == pytest.approx(0.1116, rel=2e-3)
    assert above * 1e12 == pytest.approx(0.005067, rel=2e-3)
