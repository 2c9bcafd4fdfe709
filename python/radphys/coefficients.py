"""Photon interaction coefficients: mu/rho and mu_en/rho of elements, compounds and mixtures.

Coefficients are in cm^2/g, energies in eV (1 keV to 20 MeV), log-log
interpolated in the NIST tables compiled into the library. A material is a
coefficient row: an element by symbol ("Pb") or atomic number (rows 1..92),
or one of the compounds and mixtures of :data:`MATERIALS` by key ("water",
"concrete") or row number (120..154). These functions keep no state.
"""

import ctypes

from . import _arrays
from ._library import function
from .errors import MaterialError, check_double
from .nuclides import SYMBOLS

#: Compound and mixture rows: key -> (row, name, density in g/cm^3), as in the
#: NIST tables the library carries.
MATERIALS = {
    "a150": (120, "A-150 tissue-equivalent plastic", 1.127),
    "adipose": (121, "Adipose tissue (ICRU-44)", 0.95),
    "air": (122, "Air, dry (near sea level)", 0.001205),
    "alanine": (123, "Alanine", 1.424),
    "bakelite": (124, "Bakelite", 1.25),
    "blood": (125, "Blood, whole (ICRU-44)", 1.06),
    "b100": (126, "B-100 bone-equivalent plastic", 1.45),
    "bone": (127, "Bone, cortical (ICRU-44)", 1.92),
    "brain": (128, "Brain, grey/white matter (ICRU-44)", 1.04),
    "breast": (129, "Breast tissue (ICRU-44)", 1.02),
    "c552": (130, "C-552 air-equivalent plastic", 1.76),
    "concrete_barite": (131, "Concrete, barite (type BA)", 3.35),
    "concrete": (132, "Concrete, ordinary", 2.3),
    "eye": (133, "Eye lens (ICRU-44)", 1.07),
    "gafchromic": (134, "Gafchromic sensor", 1.3),
    "pyrex": (135, "Glass, borosilicate (Pyrex)", 2.23),
    "lead_glass": (136, "Glass, lead", 6.22),
    "lung": (137, "Lung tissue (ICRU-44)", 1.05),
    "muscle": (138, "Muscle, skeletal (ICRU-44)", 1.05),
    "ovary": (139, "Ovary (ICRU-44)", 1.05),
    "kodak": (140, "Photographic emulsion, Kodak type AA", 2.2),
    "photo_emulsion": (141, "Photographic emulsion, standard nuclear", 3.815),
    "vinyltoluene": (142, "Plastic scintillator, vinyltoluene", 1.032),
    "mylar": (143, "Polyethylene terephthalate (Mylar)", 1.38),
    "polyethylene": (144, "Polyethylene", 0.93),
    "pmma": (145, "Polymethyl methacrylate", 1.19),
    "polystyrene": (146, "Polystyrene", 1.06),
    "teflon": (147, "Polytetrafluoroethylene (Teflon)", 2.25),
    "pvc": (148, "Polyvinyl chloride", 1.406),
    "nylonfilm": (149, "Radiochromic dye film, nylon base", 1.08),
    "temethane": (150, "Tissue-equivalent gas, methane based", 0.001064),
    "tepropane": (151, "Tissue-equivalent gas, propane based", 0.001826),
    "tissue4": (152, "Tissue, soft (ICRU four-component)", 1.0),
    "tissue": (153, "Tissue, soft (ICRU-44)", 1.06),
    "water": (154, "Water, liquid", 1.0),
}
_BY_KEY = {key.replace("_", "").replace("-", ""): row for key, (row, _n, _d) in MATERIALS.items()}
_ELEMENT_ROWS = {symbol.lower(): z for z, symbol in enumerate(SYMBOLS) if 1 <= z <= 92}

_INT32_MIN, _INT32_MAX = -2**31, 2**31 - 1

#: Largest number of entries of a mixture (GETMAT_ATTEN).
MAX_MIXTURE_ENTRIES = 100


def material_row(material):
    """The coefficient row of a material: int row, element symbol ("Pb") or MATERIALS key."""
    if isinstance(material, bool):
        raise MaterialError("not a material: %r" % (material,))
    if isinstance(material, float) and material.is_integer():
        material = int(material)
    if isinstance(material, int):
        # The library checks the range (-2 outside 1..154), but only of what
        # reaches it: ctypes would wrap a number beyond 32 bits silently
        # (2**32 + 82 arriving as lead).
        if not _INT32_MIN <= material <= _INT32_MAX:
            raise MaterialError("no coefficient row: %d" % material)
        return material
    if isinstance(material, str):
        key = material.strip().lower()
        if key in _ELEMENT_ROWS:
            return _ELEMENT_ROWS[key]
        row = _BY_KEY.get(key.replace("_", "").replace("-", "").replace(" ", ""))
        if row is not None:
            return row
        raise MaterialError("unknown material %r: use an element symbol (1..92), a row number, "
                            "or one of: %s" % (material, ", ".join(sorted(MATERIALS))))
    raise MaterialError("not a material: %r" % (material,))


def _row_lookup(export, material, energy_ev):
    row = material_row(material)
    fn = function(export)
    return _arrays.map_values(
        lambda e: check_double(export, fn(row, e), "row %d, %g eV" % (row, e)), energy_ev)


def mu_rho(material, energy_ev):
    """Mass attenuation coefficient mu/rho in cm^2/g at ``energy_ev`` eV (a number or a sequence).

    At an absorption edge's energy the value just below the edge is returned.
    """
    return _row_lookup("GETELEM_ATTEN", material, energy_ev)


def mu_en_rho(material, energy_ev):
    """Mass energy-absorption coefficient mu_en/rho in cm^2/g at ``energy_ev`` eV."""
    return _row_lookup("GETELEM_ATTEN_ENG", material, energy_ev)


def _components(components):
    """[(row, weight)] from {material: weight}, [(material, weight)] or one material."""
    if isinstance(components, dict):
        items = list(components.items())
    elif isinstance(components, (str, int)):
        items = [(components, 1.0)]
    else:
        items = list(components)
    if not items:
        raise MaterialError("a mixture needs at least one component")
    return [(material_row(m), float(w)) for m, w in items]


def _mixture(export, components, energy_ev):
    parts = _components(components)
    n = len(parts)
    rows = (ctypes.c_int32 * (n + 1))(*[r for r, _ in parts])
    weights = (ctypes.c_double * (n + 1))(*[w for _, w in parts])
    energies = (ctypes.c_double * (n + 1))()
    fn = function(export)

    def one(e):
        for k in range(n):
            energies[k] = e
        energies[n] = 0.0  # ends the list
        return check_double(export, fn(rows, energies, weights), "%d components, %g eV" % (n, e))

    return _arrays.map_values(one, energy_ev)


def mixture_mu_rho(components, energy_ev):
    """mu/rho in cm^2/g of a mixture: the sum of weight x mu/rho of each component (GETMAT_ATTEN).

    ``components``: {material: mass fraction} or [(material, mass fraction)];
    at most 100 entries. The weights are used as given (not normalised).
    """
    return _mixture("GETMAT_ATTEN", components, energy_ev)


def mixture_mu_en_rho(components, energy_ev):
    """mu_en/rho in cm^2/g of a mixture (GETMAT_ATTEN_ENG); as :func:`mixture_mu_rho`."""
    return _mixture("GETMAT_ATTEN_ENG", components, energy_ev)


def tissue_absorption(energy_ev):
    """mu_en/rho of soft tissue (ICRU-44) in cm^2/g; below 1 keV a fitted extrapolation (GETABSORB)."""
    fn = function("GETABSORB")
    return _arrays.map_values(lambda e: check_double("GETABSORB", fn(e), "%g eV" % e), energy_ev)


def air_absorption(energy_ev):
    """mu_en/rho of dry air in cm^2/g; below 1 keV a fitted extrapolation (GETEXPOSURE)."""
    fn = function("GETEXPOSURE")
    return _arrays.map_values(lambda e: check_double("GETEXPOSURE", fn(e), "%g eV" % e), energy_ev)
