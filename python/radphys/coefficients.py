"""Photon interaction coefficients: mu/rho and mu_en/rho of elements, compounds and mixtures.

Coefficients are in cm^2/g, energies in eV (1 keV to 20 MeV), log-log
interpolated in the NIST tables compiled into the library. A material is a
coefficient row: an element by symbol ("Pb") or atomic number (rows 1..92),
or one of the compounds and mixtures of :data:`MATERIALS` by key ("water",
"concrete") or row number (120..154). These functions keep no state.
"""

import ctypes
from collections.abc import Mapping

from . import _arrays, _host, _library
from ._library import function, locked
from ._finite import finite_number
from .errors import MaterialError, check_double
from .quantities import to_base

class _MaterialTable(Mapping):
    """Compound and mixture rows: key -> (row, description, nominal density in g/cm^3).

    Read from the table shared with the ``radphys`` command (libradphys_host.so)
    on first use; elements are named by symbol or name and are not listed here.
    """

    def __init__(self):
        self._entries = None

    def _table(self):
        if self._entries is None:
            self._entries = {key: (row, description, density)
                             for row, key, description, density in _host.materials() if row >= 120}
        return self._entries

    def __getitem__(self, key):
        return self._table()[key]

    def __iter__(self):
        return iter(self._table())

    def __len__(self):
        return len(self._table())

    def __repr__(self):
        return "MATERIALS(%s)" % ", ".join(sorted(self._table()))


#: Compound and mixture rows: key -> (row, description, density in g/cm^3), as
#: in the NIST tables the library carries (the same table as ``radphys mu --list``).
MATERIALS = _MaterialTable()

_INT32_MIN, _INT32_MAX = -2**31, 2**31 - 1
# The library's last coefficient row; rows above it exist only in the hosts
# (200: concrete-ans, the ordinary concrete of ANSI/ANS-6.4.3).
_LAST_LIBRARY_ROW = 154

#: Largest number of entries of a mixture (GETMAT_ATTEN).
MAX_MIXTURE_ENTRIES = 100


def material_row(material):
    """The coefficient row of a material.

    ``material``: a row number (int), an element symbol or name ("Pb",
    "lead"), or a compound's key ("water", "concrete", see :data:`MATERIALS`),
    any case, with '-', '_' or spaces alike between letters or a letter and a
    digit ("lead glass", "a-150"); a string of digits is a row number as it
    stands ("-1" and "8-2" are no rows). Raises MaterialError.
    """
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
        return _host.material_row(material)
    raise MaterialError("not a material: %r" % (material,))


def _energies(energy_ev):
    """Energies in eV: numbers as they stand, strings with a unit ("662 keV"), or a sequence of either."""
    if isinstance(energy_ev, str):
        return to_base(energy_ev, "energy", "energy")
    if _arrays.is_sequence(energy_ev):
        return [to_base(e, "energy", "energy") for e in energy_ev]
    return to_base(energy_ev, "energy", "energy")


def _row_lookup(export, material, energy_ev):
    if isinstance(material, str):
        # Read as the command reads it: a name, or a formula ("H2O"; "CO" is
        # refused as cobalt in capitals, carbon monoxide is "C1O1") or a mixture ("water=0.6,concrete=0.4"), whose
        # coefficient is its parts' sum by mass.
        from .formula import material as typed_material
        parts = typed_material(material).components
    else:
        parts = [(material_row(material), 1.0)]
    fn = function(export)

    def one(e):
        return sum(w * check_double(export, fn(row, e), "row %d at %g eV" % (row, e)) for row, w in parts)

    return _arrays.map_values(one, _energies(energy_ev))


@locked
def mu_rho(material, energy_ev):
    """Mass attenuation coefficient mu/rho in cm^2/g at ``energy_ev`` eV (a number or a sequence).

    ``material``: a name or row (:func:`material_row`), or a chemical formula
    ("H2O", "CaCO3") or a mixture by mass ("water=0.6,concrete=0.4"), see
    :func:`radphys.material`.

    At an absorption edge's energy the value just below the edge is returned.
    """
    return _row_lookup("GETELEM_ATTEN", material, energy_ev)


def mu_rho_no_coherent(material, energy_ev):
    """mu/rho without coherent (Rayleigh) scattering, cm^2/g, at ``energy_ev`` eV (a number or a sequence).

    The attenuation that goes with the GP build-up factors (the ANSI/ANS-6.4.3
    convention): :func:`radphys.shielded_dose_rate` and :class:`radphys.Model`
    measure every depth with it. ``material`` as for :func:`mu_rho`, given by
    name ("lead", "concrete-ans"), formula or mixture.
    """
    if not isinstance(material, str):
        raise MaterialError("give the material by name, formula or mixture, not %r" % (material,))
    cdll = _host.bind_with_message({"rphost_mu_rho_no_coherent": [ctypes.c_char_p, ctypes.c_double,
                                                                  ctypes.POINTER(ctypes.c_double)]})
    value = ctypes.c_double()

    def one(e):
        with _library.library_lock():
            _host.call_with_message(cdll.rphost_mu_rho_no_coherent, (material.encode("utf-8"), e, ctypes.byref(value)),
                                    MaterialError)
        return value.value

    return _arrays.map_values(one, _energies(energy_ev))


@locked
def mu_en_rho(material, energy_ev):
    """Mass energy-absorption coefficient mu_en/rho in cm^2/g at ``energy_ev`` eV."""
    return _row_lookup("GETELEM_ATTEN_ENG", material, energy_ev)


#: How far the mass fractions of a mixture may add up from 1 (rounding of typed fractions).
FRACTION_SUM_TOLERANCE = 1e-3


def _components(components):
    """[(row, mass fraction)] from {material: fraction}, [(material, fraction)] or one material.

    The fractions must each lie in (0, 1] and add up to 1 within
    FRACTION_SUM_TOLERANCE: a mixture whose fractions add up to 0.9 is
    missing a tenth of its mass and is refused (MaterialError).
    """
    if isinstance(components, dict):
        items = list(components.items())
    elif isinstance(components, (str, int)):
        items = [(components, 1.0)]
    else:
        items = list(components)
    if not items:
        raise MaterialError("a mixture needs at least one component")
    parts = [(material_row(m), finite_number(w, "the mass fraction of %s" % (m,), MaterialError)) for m, w in items]
    for (m, _), (_, w) in zip(items, parts):
        if not 0 < w <= 1:
            raise MaterialError("the mass fraction of %s must lie above 0 and at most 1, not %r" % (m, w))
    total = sum(w for _, w in parts)
    # A material the hosts define by its composition (concrete-ans) enters by its elements.
    expanded = []
    for (m, _), (row, w) in zip(items, parts):
        if row > _LAST_LIBRARY_ROW and isinstance(m, str):
            from .formula import material as typed_material
            expanded += [(z, w * f) for z, f in typed_material(m).components]
        else:
            expanded.append((row, w))
    parts = expanded
    if abs(total - 1.0) > FRACTION_SUM_TOLERANCE:
        raise MaterialError("the mass fractions add up to %.6g, not 1: give every component's share "
                            "of the mass" % total)
    return parts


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

    return _arrays.map_values(one, _energies(energy_ev))


@locked
def mixture_mu_rho(components, energy_ev):
    """mu/rho in cm^2/g of a mixture: the sum of weight x mu/rho of each component (GETMAT_ATTEN).

    ``components``: {material: mass fraction} or [(material, mass fraction)];
    at most 100 entries; the fractions must add up to 1.
    """
    return _mixture("GETMAT_ATTEN", components, energy_ev)


@locked
def mixture_mu_en_rho(components, energy_ev):
    """mu_en/rho in cm^2/g of a mixture (GETMAT_ATTEN_ENG); as :func:`mixture_mu_rho`."""
    return _mixture("GETMAT_ATTEN_ENG", components, energy_ev)


@locked
def tissue_absorption(energy_ev):
    """mu_en/rho of soft tissue (ICRU-44) in cm^2/g; below 1 keV a fitted extrapolation (GETABSORB)."""
    fn = function("GETABSORB")
    return _arrays.map_values(lambda e: check_double("GETABSORB", fn(e), "%g eV" % e), _energies(energy_ev))


@locked
def air_absorption(energy_ev):
    """mu_en/rho of dry air in cm^2/g; below 1 keV a fitted extrapolation (GETEXPOSURE)."""
    fn = function("GETEXPOSURE")
    return _arrays.map_values(lambda e: check_double("GETEXPOSURE", fn(e), "%g eV" % e), _energies(energy_ev))
