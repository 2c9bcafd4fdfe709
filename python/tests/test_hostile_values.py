"""Hostile values against every public function: a finite result or a RadphysError, nothing else.

The first table holds findings of a hostile-input campaign, each a call that
once returned an error code, an infinity or a wrong total, or raised a bare
Python exception; the second puts a set of hostile values into each argument
of every public function in turn.
"""

import math
import numbers

import pytest

import radphys
from radphys import quantities
from radphys.errors import ExportError, InputError, MaterialError, RadphysError, UnitError

INF = float("inf")
NAN = float("nan")


def _finite_everywhere(value, depth=0):
    """True when every number reachable from ``value`` is finite."""
    if depth > 4 or value is None or isinstance(value, (str, bytes, bool)):
        return True
    if isinstance(value, numbers.Real):
        return math.isfinite(value)
    if hasattr(value, "tolist") and not isinstance(value, type):  # numpy arrays and scalars
        return _finite_everywhere(value.tolist(), depth + 1)
    if isinstance(value, dict):
        return all(_finite_everywhere(v, depth + 1) for v in value.values())
    if isinstance(value, (list, tuple)):
        return all(_finite_everywhere(v, depth + 1) for v in value)
    if hasattr(value, "__dict__"):
        return all(_finite_everywhere(v, depth + 1) for k, v in vars(value).items() if not k.startswith("_"))
    return True


@pytest.fixture(autouse=True)
def _cutoff_restored():
    previous = radphys.energy_cutoff()
    yield
    radphys.set_energy_cutoff(previous)


# (call, the error it must raise)
FINDINGS = [
    (lambda: radphys.activity("Co-60", 1e300), ExportError),  # returned -18.0
    (lambda: radphys.toxicity("Pu-239", 1e308), ExportError),  # returned -18.0
    (lambda: radphys.Inventory({"Co-60": "1e300 g", "Cs-137": 1.0}).activity(), ExportError),  # Cs-137's minus 18
    (lambda: radphys.shielded_dose_rate([(1e6, 1.0)], 1e-300, [], medium="vacuum").total, RadphysError),  # inf
    (lambda: radphys.shielded_dose_rate([(1e6, 1e308)], 0.1), RadphysError),  # inf
    (lambda: radphys.shielded_dose_rate([(1e6, 1e308), (1e6, 1e308)], 100), RadphysError),  # inf
    (lambda: radphys.shielded_dose_rate({"Cs-137": 1e9}, 100, [("lead", 1, 1e308)]), RadphysError),  # inf mfp
    (lambda: radphys.shielded_dose_rate({"Cs-137": 1e9}, 100, medium=("air", 1e308)), RadphysError),  # inf mfp
    (lambda: radphys.set_energy_cutoff(INF), UnitError),  # OverflowError
    (lambda: radphys.lines("Co-60", min_energy=INF), UnitError),  # OverflowError
    (lambda: radphys.spectrum("all", INF), UnitError),  # OverflowError
    (lambda: radphys.cutoff_at(INF).__enter__(), UnitError),  # OverflowError
    (lambda: radphys.BuildupTable(list(range(1, 502)), [1, 2, 3], [[1.5] * 501] * 3), InputError),  # IndexError
    (lambda: quantities.to_base(NAN, "time"), UnitError),  # nan
    (lambda: quantities.to_base(-INF, "activity"), UnitError),  # -inf
    (lambda: quantities.amount(INF), UnitError),  # (inf, False)
    (lambda: radphys.material_row("-1"), MaterialError),  # hydrogen
    (lambda: radphys.material_row("8-2"), MaterialError),  # lead
    (lambda: radphys.material_row("1_2_0"), MaterialError),  # row 120
    (lambda: radphys.material_row("-38-38"), MaterialError),  # row 3838
    (lambda: radphys.parse_nuclide("Cs-1 37"), RadphysError),  # Cs-137
]


@pytest.mark.parametrize("call, error", FINDINGS)
def test_finding_is_refused(call, error):
    with pytest.raises(error):
        call()


def test_energy_cutoff_takes_a_unit_string():
    radphys.set_energy_cutoff("10 keV")  # once ValueError from int()
    assert radphys.energy_cutoff() == 10000


def test_names_still_read():
    assert radphys.material_row("82") == 82
    assert radphys.material_row("lead glass") == radphys.material_row("lead_glass") == 136
    assert radphys.material_row("a-150") == 120
    for name, identity in [("Cs-137", (55, 137, 0)), ("cs137", (55, 137, 0)), ("Ba-137m", (56, 137, 1)),
                           ("Tc99m", (43, 99, 1)), ("Cs 137", (55, 137, 0)), ("137-Cs", (55, 137, 0))]:
        n = radphys.parse_nuclide(name)
        assert (n.z, n.a, n.i) == identity, name


HOSTILE = [NAN, INF, -INF, 1e308, -1e308, -0.0, 5e-324, 10 ** 400, -(10 ** 400), True, None, "", " ",
           "x" * 100000, "nan", "inf", "-inf", "1e400 keV", "1e308 GBq", [], {}, (), object(), b"Co-60"]

# Every public function as calls with one argument slot; each hostile value
# goes into the slot while the other arguments stay sound.
SOURCE = {"Cs-137": 1e9}
CALLS = {
    "half_life": lambda x: radphys.half_life(x),
    "activity(mass)": lambda x: radphys.activity("Co-60", x),
    "activity(nuclide)": lambda x: radphys.activity(x, 1.0),
    "mass": lambda x: radphys.mass("Co-60", x),
    "toxicity": lambda x: radphys.toxicity("Cs-137", x),
    "to_base": lambda x: radphys.to_base(x, "time"),
    "amount": lambda x: radphys.amount(x),
    "unit_factor": lambda x: radphys.unit_factor(x, "energy"),
    "parse_nuclide": lambda x: radphys.parse_nuclide(x),
    "nuclide_name": lambda x: radphys.nuclide_name(x),
    "material_row": lambda x: radphys.material_row(x),
    "mu_rho(energy)": lambda x: radphys.mu_rho("lead", x),
    "mu_rho(material)": lambda x: radphys.mu_rho(x, 1e6),
    "mu_en_rho": lambda x: radphys.mu_en_rho("water", x),
    "mixture_mu_rho": lambda x: radphys.mixture_mu_rho({"H": x, "O": 0.5}, 1e6),
    "mixture_mu_en_rho": lambda x: radphys.mixture_mu_en_rho({"H": 0.1, "O": 0.9}, x),
    "tissue_absorption": lambda x: radphys.tissue_absorption(x),
    "air_absorption": lambda x: radphys.air_absorption(x),
    "lines(nuclide)": lambda x: radphys.lines(x),
    "lines(min_energy)": lambda x: radphys.lines("Co-60", min_energy=x),
    "lines(kind)": lambda x: radphys.lines("Co-60", kind=x),
    "spectrum": lambda x: radphys.spectrum("all", x),
    "dose_rate": lambda x: radphys.dose_rate("Co-60", x),
    "source_weight": lambda x: radphys.source_weight(x),
    "set_energy_cutoff": lambda x: radphys.set_energy_cutoff(x),
    "cutoff_at": lambda x: radphys.cutoff_at(x).__enter__(),
    "decay(amount)": lambda x: radphys.decay({"Co-60": x}, end=1e6, points=3),
    "decay(end)": lambda x: radphys.decay({"Co-60": 1.0}, end=x, points=3),
    "decay(points)": lambda x: radphys.decay({"Co-60": 1.0}, end=1e6, points=x),
    "decay(start)": lambda x: radphys.decay({"Co-60": 1.0}, end=1e6, points=3, start=x),
    "Inventory": lambda x: radphys.Inventory({"Co-60": x}).activity(),
    "Inventory.decay": lambda x: radphys.Inventory({"Co-60": 1.0}).decay(x).activity(),
    "Inventory.dose_rate": lambda x: radphys.Inventory({"Co-60": x, "Cs-137": 1.0}).dose_rate(),
    "Shield(density)": lambda x: radphys.Shield("Fe", density=x, thickness=1.0).mean_free_paths(1e6),
    "Shield(thickness)": lambda x: radphys.Shield("Fe", density=7.874, thickness=x).mean_free_paths(1e6),
    "Shield(energy)": lambda x: radphys.Shield("Fe", density=7.874, thickness=1.0).linear_attenuation(x),
    "BuildupTable": lambda x: radphys.BuildupTable([1e5, 1e6, x], [1, 2, 3], [[1.5] * 3] * 3),
    "BuildupTable.factor": lambda x: radphys.BuildupTable([1e5, 1e6, 1e7], [1, 2, 3], [[1.5] * 3] * 3).factor(1e6, x),
    "load_taylors": lambda x: radphys.load_taylors(1, [x], [1.0], [1.0], [1.0]),
    "index_sort": lambda x: radphys.index_sort([1.0, x, 2.0]),
    "runs": lambda x: radphys.runs([1.0, x, 2.0]),
    "shielded_dose_rate(distance)": lambda x: radphys.shielded_dose_rate(SOURCE, x),
    "shielded_dose_rate(activity)": lambda x: radphys.shielded_dose_rate({"Cs-137": x}, 100),
    "shielded_dose_rate(line)": lambda x: radphys.shielded_dose_rate([(x, 1e6)], 100),
    "shielded_dose_rate(photons)": lambda x: radphys.shielded_dose_rate([(1e6, x)], 100),
    "shielded_dose_rate(thickness)": lambda x: radphys.shielded_dose_rate(SOURCE, 100, [("lead", x)]),
    "shielded_dose_rate(density)": lambda x: radphys.shielded_dose_rate(SOURCE, 100, [("lead", 1, x)]),
    "shielded_dose_rate(material)": lambda x: radphys.shielded_dose_rate(SOURCE, 100, [(x, 1)]),
    "shielded_dose_rate(medium)": lambda x: radphys.shielded_dose_rate(SOURCE, 100, medium=("air", x)),
    "layer_thickness_for": lambda x: radphys.layer_thickness_for(x, SOURCE, 100, [("lead", 1)]),
    "value_layers": lambda x: radphys.value_layers(SOURCE, "lead", density=x),
}


@pytest.mark.parametrize("name", sorted(CALLS))
def test_hostile_values_give_a_finite_result_or_a_radphys_error(name):
    call = CALLS[name]
    for value in HOSTILE:
        try:
            result = call(value)
        except RadphysError:
            continue
        except Exception as e:  # noqa: BLE001 -- anything else is the fault looked for
            pytest.fail("%s(%.60r) raised %s: %s" % (name, value, type(e).__name__, e))
        assert _finite_everywhere(result), "%s(%.60r) returned %r" % (name, value, result)
