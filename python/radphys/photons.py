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
from ._library import function, locked
from .constants import known_nuclide
from .errors import ExportError, InputError, check_double
from .nuclides import parse_nuclide
from .quantities import to_base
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

    def to_dataframe(self):
        """A pandas DataFrame with columns "energy (keV)" and "yield (per decay)". Needs pandas."""
        try:
            import pandas
        except ImportError:
            raise ImportError("pandas is not installed; it is optional for radphys (Debian: python3-pandas)") from None
        return pandas.DataFrame({"energy (keV)": [e / 1000.0 for e in self.energies],
                                 "yield (per decay)": list(self.yields)})

    def plot(self, ax=None, log=True, min_yield=0.0, title=None):
        """Draws the lines as stems (yield against energy in keV) with matplotlib; returns the Axes.

        The y axis spans the yields present (on a log axis, from a decade below
        the weakest line to above the strongest); ``min_yield`` leaves out the
        lines at or below that yield (photons per decay). ``title``: by
        default the number of lines drawn ("Photon lines (12 drawn)").
        """
        from .plotting import line_stems
        return line_stems(list(self.energies), list(self.yields), ax=ax, log=log, min_yield=min_yield, title=title)

    def above(self, min_yield):
        """The lines with a yield above ``min_yield`` (photons per decay), as a new LineList."""
        kept = [(e, y) for e, y in zip(self.energies, self.yields) if y > min_yield]
        return LineList([e for e, _ in kept], [y for _, y in kept])

    def __repr__(self):
        shown = ", ".join("%g keV: %.4g" % (e / 1000.0, y) for e, y in list(zip(self.energies, self.yields))[:5])
        more = ", ..." if len(self) > 5 else ""
        return "LineList(%d lines: %s%s)" % (len(self), shown, more)


@contextlib.contextmanager
def _cutoff_for(min_energy):
    """Runs the block with the cut-off at floor(min_energy), restoring the previous one."""
    if min_energy is None:
        yield
        return
    min_energy = to_base(min_energy, "energy", "min_energy")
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
        limit = to_base(min_energy, "energy", "min_energy")
        pairs = [(e, y) for e, y in pairs if e > limit]
    return LineList([e for e, _ in pairs], [y for _, y in pairs])


def _with_equilibrium(n, equilibrium):
    """[(Nuclide, Bq per Bq of n)]: n itself at 1, then, with ``equilibrium``, its
    descendants in equilibrium at their ratio (the host library's rule)."""
    members = [(n, 1.0)]
    if equilibrium:
        from .decay_energy import equilibrium_ratios
        members += equilibrium_ratios(n)
    return members


@locked
def lines(nuclide, kind="all", min_energy=None, equilibrium=False):
    """The photon lines of one nuclide's own decay, ascending energy.

    ``kind``: "gamma" (GETGAMMA), "xray" (X-rays and 511 keV annihilation,
    GETXRAYS) or "all" (gamma lines then X-ray lines, GETPHOTONS: two ascending
    runs). ``min_energy`` (eV, or a string such as "10 keV"): keep only lines strictly above it, instead of
    the library's cut-off for this call (which is restored afterwards).
    Daughters' lines are not included (Cs-137's 661.66 keV line is Ba-137m's)
    unless ``equilibrium`` is true: then the descendants in equilibrium with
    the nuclide (the rule of the dose rate's daughters; Cs-137 brings Ba-137m
    at about 0.946 Bq per Bq) add their lines at that share, yields per decay
    of the nuclide, all lines in one ascending list with equal energies merged.
    Returns a :class:`LineList`.
    """
    try:
        export = _KINDS[kind]
    except (KeyError, TypeError):
        raise InputError("kind must be 'all', 'gamma' or 'xray', not %r" % (kind,)) from None
    n = parse_nuclide(nuclide)
    if (n.z, n.a, n.i) == (0, 0, 0):
        raise InputError("(0, 0, 0) is no nuclide; use spectrum() for the decay inventory")
    known_nuclide(n, export)
    if not equilibrium:
        return _read_lines(export, n.z, n.a, n.i, min_energy, n.name)
    merged = {}
    for member, ratio in _with_equilibrium(n, True):
        for e, y in _read_lines(export, member.z, member.a, member.i, min_energy, member.name):
            merged[e] = merged.get(e, 0.0) + ratio * y
    energies = sorted(merged)
    return LineList(energies, [merged[e] for e in energies])


@locked
def spectrum(result=None, kind="all", min_energy=None):
    """Photon spectrum of a decayed mixture at its last time point.

    ``result``: a :class:`radphys.DecayResult` from :func:`radphys.decay`;
    without it, the mixture of the last :func:`radphys.decay` call (an
    InputError when there was none). The spectrum is worked out from that
    mixture alone: no other call in between changes it. The lines of every
    nuclide in it are weighted by the nuclide's share of the inventory's
    activity, equal energies merged; yields are photons per decay of the whole
    inventory, energies descending. ``kind``: "all" (gamma and X-rays) or
    "gamma". ``min_energy`` as for :func:`lines`.
    """
    from . import decay_chain
    if isinstance(result, str) and result in ("all", "gamma"):
        # spectrum("gamma"), spectrum("gamma", "100 keV"): the kind given
        # first, and the energy after it, as in earlier versions.
        if min_energy is None and not (isinstance(kind, str) and kind in ("all", "gamma")):
            min_energy, kind = kind, "all"
        kind, result = result, None
    if min_energy is not None:
        to_base(min_energy, "energy", "min_energy")  # a bad energy is refused before anything runs
    if kind not in ("all", "gamma"):
        raise InputError("kind must be 'all' or 'gamma' for an inventory spectrum, not %r" % (kind,))
    if result is None:
        mixture = decay_chain.last_mixture()
        if mixture is None:
            raise InputError("spectrum() gives the photons of a decayed mixture: call radphys.decay(...) "
                             "first in this thread, or pass its result (spectrum(result)); "
                             "Inventory(...).spectrum() needs no decay")
    else:
        mixture = getattr(result, "_mixture", None)
        if mixture is None:
            raise InputError("spectrum() takes a result of radphys.decay(), not %r" % (result,))
    parents, start_s, end_s, points = mixture
    try:
        decay_chain.fill_decay_store(list(parents), start_s, end_s, points)
        return _read_lines(_KINDS[kind], 0, 0, 0, min_energy, "the decay inventory")
    except ExportError as e:
        if e.code == -16:
            raise ExportError(e.export, e.code, "the decay inventory",
                              "it has more lines than the library's work list of 999; "
                              "Inventory(...).spectrum() combines any number of lines") from None
        raise
    finally:
        function("RESETMEM")()


@locked
def dose_rate(nuclide, activity=None, equilibrium=False):
    """Dose rate at 1 m from an unshielded point source, in Sv/h.

    Without ``activity``: per Bq (GETDOSE). With ``activity`` (Bq, or a string
    such as "1 GBq"): of that activity (GETSV). Counts the nuclide's own
    photon lines above the library's energy cut-off (:func:`energy_cutoff`,
    0 unless set: soft X-rays count, which no real geometry delivers; Am-241
    gives 0.112 uSv/h per MBq over all lines, as ``radphys dose Am-241``
    does; 0.0051 above 20 keV -- ``with radphys.cutoff_at(20e3):``),
    weighted by the energy absorption of soft tissue. Daughters are left out:
    a nuclide whose dose comes from them (Cs-137: Ba-137m) gives a
    UserWarning, unless ``equilibrium`` is true: then the descendants in
    equilibrium with the nuclide (the rule of the dose rate's daughters, as
    ``radphys dose NUCLIDE --equilibrium``) add their lines at their share of
    its activity, and the rate is that of the source once they have grown in.
    :func:`shielded_dose_rate` brings them too. Raises NuclideNotFoundError
    for a nuclide not in the data set, InputError for a negative activity.
    """
    n = known_nuclide(nuclide, "GETDOSE" if activity is None else "GETSV")
    if not equilibrium:
        _warn_if_daughters_dominate(n)
    becquerel = None
    if activity is not None:
        becquerel = to_base(activity, "activity", "activity")
        if not becquerel >= 0:
            raise InputError("the activity must be 0 or more, not %r" % (activity,))
    total = 0.0
    for member, ratio in _with_equilibrium(n, equilibrium):
        if becquerel is None:
            total += ratio * check_double("GETDOSE", function("GETDOSE")(member.z, member.a, member.i), member.name)
        else:
            result = function("GETSV")(member.z, member.a, member.i, ratio * becquerel)
            total += check_double("GETSV", result, "%s, %g Bq" % (member.name, ratio * becquerel))
    return total


_daughter_checked = {}


def _warn_if_daughters_dominate(n):
    """Warns when most of the nuclide's dose comes from descendants the
    single-nuclide constant leaves out (worked out once per nuclide and cut-off)."""
    key = (n.z, n.a, n.i, function("GETENERGYMIN")())
    if key not in _daughter_checked:
        from . import _host
        h = _host.host()
        fn = h.cdll.rphost_dose_constant
        if fn.argtypes is None:
            fn.restype = ctypes.c_int32
            fn.argtypes = [ctypes.c_int32, ctypes.c_int32, ctypes.c_int32, ctypes.c_double,
                           ctypes.POINTER(ctypes.c_double), ctypes.c_char_p, ctypes.c_int32, ctypes.c_char_p,
                           ctypes.c_int32]
        values = (ctypes.c_double * 3)()
        daughter = ctypes.create_string_buffer(64)
        message = ctypes.create_string_buffer(256)
        status = fn(n.z, n.a, n.i, float(key[3]), values, daughter, 64, message, 256)
        own, daughters = values[0], values[2]
        _daughter_checked[key] = (daughter.value.decode() if status == 0 and daughters > own else None,
                                  daughters)
    name, daughters = _daughter_checked[key]
    if name:
        import warnings
        from .decay_chain import _caller_level
        warnings.warn("%s's dose comes from its daughters, which this dose rate leaves out: %s and any others in "
                      "equilibrium add %.4g Sv/h at 1 m per Bq of %s; radphys.dose_rate(%r, equilibrium=True) "
                      "includes them" % (n.name, name, daughters, n.name, n.name), UserWarning,
                      stacklevel=_caller_level())


@locked
def source_weight(nuclide, equilibrium=False):
    """Photons emitted per decay above the energy cut-off (GETMCNPWT).

    With ``equilibrium``: per decay of the nuclide, its descendants in
    equilibrium included at their share of its activity (Cs-137 with Ba-137m).
    """
    n = known_nuclide(nuclide, "GETMCNPWT")
    return sum(ratio * check_double("GETMCNPWT", function("GETMCNPWT")(m.z, m.a, m.i), m.name)
               for m, ratio in _with_equilibrium(n, equilibrium))
