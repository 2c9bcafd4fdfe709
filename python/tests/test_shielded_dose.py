"""shielded_dose_rate and its companions, against hand calculations from the
coefficients without coherent scattering of ANSI/ANS-6.4.3 (at its energies,
where they are the tabulated values), NIST's energy-absorption coefficients
and the GP build-up formula."""

import math

import pytest

import radphys
from conftest import needs

pytestmark = needs("GETPHOTONS", "GETELEM_ATTEN", "GETABSORB", "GETEXPOSURE", "LOAD_BUILDUPT", "GETBUILDUP",
                   "DECAY", "RESETMEM", "HALFLIFE")

# At 1 MeV, cm^2/g: mu/rho of lead, iron, water without coherent scattering
# (the standard's table; NIST with it: 0.07102, 0.05995, 0.07072); NIST's
# mu_en/rho of dry air.
LEAD_MU, IRON_MU, WATER_MU, AIR_MU_EN = 0.06844, 0.05957, 0.07062, 0.02789
# Air kerma, Gy/h, of 1e9 photons/s of 1 MeV at 1 m, unshielded:
# fluence 1e9 / (4 pi 100^2) /cm^2/s x 1e6 eV x mu_en/rho x 1.602176634e-16 Gy per eV/g x 3600 s/h.
KERMA_1M = 1e9 / (4 * math.pi * 1e4) * 1e6 * AIR_MU_EN * 1.602176634e-16 * 3600


@pytest.mark.parametrize("layers, mfp", [
    ([("lead", 5, 11.35)], 5 * 11.35 * LEAD_MU),
    ([("Fe", 2, 7.874), ("water", 10)], 2 * 7.874 * IRON_MU + 10 * 1.0 * WATER_MU),
    ([({"Fe": 0.5, "water": 0.5}, 4, 2.0)], 4 * 2.0 * (0.5 * IRON_MU + 0.5 * WATER_MU)),
])
def test_one_line_through_layers_matches_hand_calculation(layers, mfp):
    r = radphys.shielded_dose_rate([(1e6, 1e9)], distance=100, layers=layers, medium="vacuum",
                                   buildup="none", response="air-kerma")
    assert r.unit == "Gy/h"
    assert r.lines[0].mfp == pytest.approx(mfp, rel=1e-9)
    assert r.uncollided == pytest.approx(KERMA_1M * math.exp(-mfp), rel=1e-9)
    assert r.total == r.uncollided


def test_lead_buildup_and_text_quantities():
    r = radphys.shielded_dose_rate([("1 MeV", 1e9)], distance="1 m", layers=[("lead", "5 cm")],
                                   medium="vacuum", response="air-kerma")
    assert r.buildup_material == "lead"
    # GP lead 1 MeV at 5 x 11.35 x 0.06844 = 3.8840 mfp, by hand: B = 2.1772.
    assert r.lines[0].buildup == pytest.approx(2.1772, rel=0.01)
    assert r.total == pytest.approx(r.uncollided * r.lines[0].buildup, rel=1e-12)


def test_caesium_with_and_without_barium():
    with_daughter = radphys.shielded_dose_rate({"Cs-137": 1e9}, distance=100)
    alone = radphys.shielded_dose_rate({"Cs-137": 1e9}, distance=100, daughters=False)
    names = [m[0] for m in with_daughter.members]
    assert names == ["Cs-137", "Ba-137m"]
    # Cs-137 -> Ba-137m branching 94.69945 %, in equilibrium.
    assert with_daughter.members[1][1] == pytest.approx(0.9469945e9, rel=1e-5)
    assert 0.8e-4 < with_daughter.total < 1.0e-4  # Sv/h
    assert alone.total < 1e-9  # the 283.5 keV line alone
    assert with_daughter.buildup_material == "air"


def test_listed_daughter_counts_once():
    # A decayed inventory lists Ba-137m beside Cs-137: it must not be added
    # again as Cs-137's equilibrium daughter.
    alone = radphys.shielded_dose_rate({"Cs-137": 1e9}, distance=100)
    listed = radphys.shielded_dose_rate({"Cs-137": 1e9, "Ba-137m": 0.947e9}, distance=100)
    assert listed.total == pytest.approx(alone.total, rel=1e-3)


def test_material_without_gp_data_takes_equivalent_z_factors():
    r = radphys.shielded_dose_rate({"Cs-137": 1e9}, distance=100, layers=[("polyethylene", 5)], medium="vacuum")
    assert "equivalent Z" in r.buildup_material
    assert r.total > r.uncollided


def test_thickness_for_a_target_and_value_layers():
    # Narrow beam, one line: t = ln(R0/target) / mu.
    t = radphys.layer_thickness_for(KERMA_1M / 1000, [(1e6, 1e9)], 100, [("lead", 1, 11.35)], layer=0,
                                    medium="vacuum", buildup="none", response="air-kerma")
    assert t == pytest.approx(math.log(1000) / (11.35 * LEAD_MU), rel=1e-6)
    v = radphys.value_layers(1e6, "lead")
    assert v.narrow_half == pytest.approx(math.log(2) / (11.35 * LEAD_MU), rel=1e-6)
    assert v.narrow_tenth == pytest.approx(math.log(10) / (11.35 * LEAD_MU), rel=1e-6)
    assert v.with_buildup and v.half > v.narrow_half


@pytest.mark.parametrize("kwargs, error, words", [
    (dict(layers=[("unobtainium", 5)]), radphys.MaterialError, "unobtainium"),
    (dict(layers=[("lead", -5)]), radphys.ShieldingError, "must not be negative"),
    (dict(layers=[("lead", 60), ("water", 60)]), radphys.ShieldingError, "do not fit in the distance"),
    (dict(response="dose"), radphys.ShieldingError, "response"),
    (dict(layers=[({"Fe": 1.0}, 5)]), radphys.ShieldingError, "density"),
    (dict(layers=[({"Fe": 0.5, "Pb": 0.4}, 5, 9.0)]), radphys.MaterialError, "add up to 0.9"),
    (dict(layers=[({"Fe": 1.0, "Pb": 0.0}, 5, 9.0)]), radphys.MaterialError, "above 0"),
])
def test_bad_input_raises_plain_errors(kwargs, error, words):
    with pytest.raises(error, match=words):
        radphys.shielded_dose_rate({"Cs-137": 1e9}, distance=100, **kwargs)


def test_target_below_zero_and_unknown_nuclide():
    with pytest.raises(radphys.ShieldingError, match="target rate must be positive"):
        radphys.layer_thickness_for(-1.0, {"Co-60": 1e9}, 100, [("lead", 1)])
    with pytest.raises(radphys.ShieldingError, match="not in the nuclide data set"):
        radphys.shielded_dose_rate({"Co-1": 1e9}, distance=100)


def test_to_frame_when_pandas_is_present():
    pandas = pytest.importorskip("pandas")
    frame = radphys.shielded_dose_rate({"Co-60": 1e9}, distance=100).to_frame()
    assert isinstance(frame, pandas.DataFrame)
    assert list(frame.columns)[:2] == ["energy", "photons_per_second"]


def test_layers_take_the_material_names_of_the_command_and_the_model_file():
    source = {"Cs-137": "1 GBq"}

    def rate(material, *density):
        return radphys.shielded_dose_rate(source, distance=100, layers=[(material, 2, *density)]).total

    # A formula is the mixture of its elements by mass: H2O is H 0.1119, O 0.8881.
    assert rate("H2O", 1.0) == pytest.approx(rate({"H": 2 * 1.008 / 18.015, "O": 15.999 / 18.015}, 1.0), rel=1e-3)
    assert rate("water=0.5,concrete=0.5", 1.5) > 0
    for name in ("steel", "carbon-steel", "ss304"):  # names the command's --layer took, and Python refused
        assert 0 < rate(name) < rate("steel", 1.0)  # the nominal density (~7.9) shields more than 1 g/cm3
    # The same steel slab in a model file gives the same rate as the point kernel.
    model = radphys.Model(sources=[{"shape": "point", "center": [0, 0, 0], "nuclides": source}],
                          shields=[{"shape": "slab", "axis": "x", "from": 40, "to": 42, "material": "steel"}],
                          detectors=[[100, 0, 0]])
    assert model.dose_rates(threads=1)[0].total == pytest.approx(rate("steel"), rel=1e-3)
    for material, message in [("PB", "did you mean Pb"), ("Portland", "did you mean concrete"),
                              ("H2O", "no density of its own")]:
        with pytest.raises(radphys.MaterialError, match="layer 1: .*" + message):
            rate(material)


def test_first_second_and_equilibrium_value_layers_transmit_what_they_say():
    source = {"Ir-192": "1 GBq"}
    v = radphys.value_layers(source, "lead")

    def transmitted(thickness):
        def rate(layers):
            return radphys.shielded_dose_rate(source, distance=100, layers=layers, medium="vacuum",
                                              buildup="lead").total
        return rate([("lead", thickness)]) / rate([])

    # Checked through the point kernel with build-up: the first HVL halves the
    # rate, the second halves it again, the first TVL leaves a tenth.
    assert transmitted(v.half) == pytest.approx(0.5, rel=2e-3)
    assert transmitted(v.half + v.second_half) == pytest.approx(0.25, rel=2e-3)
    assert transmitted(v.tenth) == pytest.approx(0.1, rel=2e-3)
    assert transmitted(v.tenth + v.second_tenth) == pytest.approx(0.01, rel=2e-3)
    # The spectrum hardens: deep in the shield a tenth-value layer is thicker
    # than the first, so multiplying the first underestimates a thick shield.
    assert v.tenth < v.second_tenth < v.equilibrium_tenth and v.density == 11.35
    assert radphys.value_layers(source, "steel").equilibrium_tenth > 0  # names the row lookup refused
    with pytest.raises(radphys.MaterialError, match="did you mean Pb"):
        radphys.value_layers(source, "PB")


def test_depths_use_attenuation_without_coherent_scattering():
    # The standard's table at 1 MeV: lead 0.06844, concrete 0.06368 cm^2/g
    # (NIST with coherent scattering: 0.07102 and, for its concrete, 0.06495).
    assert radphys.mu_rho_no_coherent("lead", 1e6) == pytest.approx(0.06844, rel=1e-9)
    assert radphys.mu_rho_no_coherent("concrete", "1 MeV") == pytest.approx(0.06368, rel=1e-9)
    assert radphys.mu_rho_no_coherent("lead", [1e6, 6e5]) == pytest.approx([0.06844, 0.1178], rel=1e-9)
    r = radphys.shielded_dose_rate([(1e6, 1e9)], distance=100, layers=[("lead", 5)], medium="vacuum",
                                   buildup="none")
    assert r.lines[0].mfp == pytest.approx(5 * 11.35 * 0.06844, rel=1e-9)
    assert "without coherent scattering" in r.attenuation
    with pytest.raises(radphys.MaterialError):
        radphys.mu_rho_no_coherent("unobtainium", 1e6)


def test_two_concretes_named_in_every_result():
    line = [(1.25e6, 1e9)]
    ans = radphys.shielded_dose_rate(line, distance=100, layers=[("concrete", 100)], medium="vacuum")
    nist = radphys.shielded_dose_rate(line, distance=100, layers=[("concrete-nist", 100)], medium="vacuum")
    assert ans.buildup_material == "concrete-ans"
    assert nist.buildup_material == "concrete-nist"
    assert ans.total > nist.total  # the standard's concrete attenuates 2 % less per g/cm^2
    named = radphys.shielded_dose_rate(line, distance=100, layers=[("concrete-nist", 100)], medium="vacuum",
                                       buildup="concrete-ans")
    assert named.buildup_material == "concrete-ans"
    # In a mixture the standard's concrete enters by its elements.
    assert radphys.mixture_mu_rho({"concrete-ans": 0.5, "water": 0.5}, 1e6) == pytest.approx(
        0.5 * radphys.mu_rho("concrete-ans", 1e6) + 0.5 * 0.07072, rel=1e-6)


def test_broder_rule_for_water_then_lead():
    # 5 mfp of water then 5 mfp of lead at 1 MeV, by hand from the GP
    # parameters: B_water(5) + B_lead(10) - B_lead(5) = 10.0413 + 3.49453 - 2.44389.
    layers = [("water", 5 / WATER_MU), ("lead", 5 / (11.35 * LEAD_MU))]
    r = radphys.shielded_dose_rate([(1e6, 1e9)], distance=100, layers=layers, medium="vacuum", buildup="broder")
    assert r.lines[0].buildup == pytest.approx(11.0920, rel=2e-5)
    assert r.buildup_material.startswith("Broder's rule over water then lead")
