"""Photon lines, inventory spectra, dose rates and source weights.

Energies are in eV, yields in photons per decay. Every result here depends on
the process-wide energy cut-off (:func:`radphys.set_energy_cutoff`): a line
counts only when its energy is strictly above it. ``min_energy`` arguments set
the cut-off for the one call and restore the previous value afterwards.
"""

import contextlib
import ctypes
import math

from . import _arrays
from ._library import function
from .errors import ExportError, check_double
from .nuclides import parse_nuclide
from .settings import MAX_CUTOFF_EV

#: Room for a line list: elements 0..1000 (the lists start at element 1, and
#: an inventory spectrum can fill 999).
LINE_ARRAY_SIZE = 1001

_KINDS = {"all": "GETPHOTONS", "gamma": "GETGAMMA", "xray": "GETXRAYS"}


class LineList:
    """Photon lines: ``energies`` (eV) and ``yields`` (photons per decay).

    ``len()`` is the number of lines; iterating gives (energy, yield) pairs.
    """

    def __init__(self, energies, yields):
        self.energies = _arrays.vector(energies)
        self.yields = _arrays.vector(yields)

    def __len__(self):
        return len(self.energies)

    def __iter__(self):
        return iter(zip(self.energies, self.yields))

    def __getitem__(self, k):
        return (self.energies[k], self.yields[k])

    def __repr__(self):
        return "LineList(%d lines)" % len(self)


@contextlib.contextmanager
def _cutoff_for(min_energy):
    """Runs the block with the cut-off at floor(min_energy), restoring the previous one."""
    if min_energy is None:
        yield
        return
    previous = function("GETENERGYMIN")()
    value = math.floor(min_energy) if min_energy > 0 else 0
    function("SETENERGYMIN")(int(min(value, MAX_CUTOFF_EV)))
    try:
        yield
    finally:
        function("SETENERGYMIN")(previous)


def _read_lines(export, z, a, i, min_energy, context):
    energies = (ctypes.c_double * LINE_ARRAY_SIZE)()
    yields = (ctypes.c_double * LINE_ARRAY_SIZE)()
    with _cutoff_for(min_energy):
        n = function(export)(energies, yields, z, a, i)
    if n < 0:
        raise ExportError(export, n, context)
    pairs = [(energies[k], yields[k]) for k in range(1, n + 1)]
    if min_energy is not None:  # the cut-off is whole eV; the filter is exact
        pairs = [(e, y) for e, y in pairs if e > min_energy]
    return LineList([e for e, _ in pairs], [y for _, y in pairs])


def lines(nuclide, kind="all", min_energy=None):
    """The photon lines of one nuclide's own decay, ascending energy.

    ``kind``: "gamma" (GETGAMMA), "xray" (X-rays and 511 keV annihilation,
    GETXRAYS) or "all" (gamma lines then X-ray lines, GETPHOTONS: two ascending
    runs). ``min_energy`` (eV): keep only lines strictly above it, instead of
    the library's cut-off for this call (which is restored afterwards).
    Daughters' lines are not included (Cs-137's 661.66 keV line is Ba-137m's).
    Returns a :class:`LineList`.
    """
    try:
        export = _KINDS[kind]
    except KeyError:
        raise ValueError("kind must be 'all', 'gamma' or 'xray', not %r" % (kind,)) from None
    n = parse_nuclide(nuclide)
    if (n.z, n.a, n.i) == (0, 0, 0):
        raise ValueError("(0, 0, 0) is no nuclide; use spectrum() for the decay inventory")
    return _read_lines(export, n.z, n.a, n.i, min_energy, n.name)


def spectrum(kind="all", min_energy=None):
    """Photon spectrum of the decay store's inventory at its last time point.

    Run :func:`radphys.decay` first: its mixture stays in the library's decay
    store. The lines of every nuclide in it are weighted by the nuclide's share
    of the inventory's activity, equal energies merged; yields are photons per
    decay of the whole inventory, energies descending. ``kind``: "all"
    (gamma and X-rays) or "gamma". ``min_energy`` as for :func:`lines`.
    Raises ExportError with code -2 when the store is empty.
    """
    if kind not in ("all", "gamma"):
        raise ValueError("kind must be 'all' or 'gamma' for an inventory spectrum, not %r" % (kind,))
    return _read_lines(_KINDS[kind], 0, 0, 0, min_energy, "decay inventory")


def dose_rate(nuclide, activity=None):
    """Dose rate at 1 m from an unshielded point source, in Sv/h.

    Without ``activity``: per Bq (GETDOSE). With ``activity`` in Bq: of that
    activity (GETSV; 0.0 for a nuclide not in the data set). Counts the
    nuclide's own photon lines above the energy cut-off, weighted by the
    energy absorption of soft tissue.
    """
    n = parse_nuclide(nuclide)
    if activity is None:
        return check_double("GETDOSE", function("GETDOSE")(n.z, n.a, n.i), n.name)
    result = function("GETSV")(n.z, n.a, n.i, float(activity))
    return check_double("GETSV", result, "%s, %g Bq" % (n.name, activity))


def source_weight(nuclide):
    """Photons emitted per decay above the energy cut-off (GETMCNPWT)."""
    n = parse_nuclide(nuclide)
    return check_double("GETMCNPWT", function("GETMCNPWT")(n.z, n.a, n.i), n.name)
