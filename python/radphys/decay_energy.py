"""Decay heat, cumulative decays and units of decay results.

The physics lives in libradphys_host.so, shared with the ``radphys``
command: the mean energies per decay imported from ENDF/B-VIII.1 (with the
fission fragments of spontaneous fission counted as alpha, see
docs/decay_heat.md), the exact integral of the Bateman solution for the
number of decays, and the units a result can be given in.
"""

import ctypes

from . import _arrays, _host
from ._library import library_lock
from .errors import InputError
from .nuclides import Nuclide, parse_nuclide

#: Joules per electronvolt (exact).
JOULE_PER_EV = 1.602176634e-19
#: The components of the heat, in the order the host library gives them.
COMPONENTS = ("alpha", "beta", "gamma")

_MESSAGE_SIZE = 1024
_c_int32 = ctypes.c_int32
_p_int32 = ctypes.POINTER(ctypes.c_int32)
_p_double = ctypes.POINTER(ctypes.c_double)
_SIGNATURES = {
    "rphost_decay_energy": (_c_int32, [_c_int32, _c_int32, _c_int32, _p_double, _p_double, _p_int32]),
    "rphost_cumulative_decays": (_c_int32, [_c_int32, _c_int32, _c_int32, ctypes.c_double, _p_double, _c_int32,
                                            _p_int32, _p_double, _c_int32, _p_int32, ctypes.c_char_p, _c_int32]),
    "rphost_convert_result": (_c_int32, [ctypes.c_double, ctypes.c_char_p, ctypes.c_char_p, _c_int32, _c_int32,
                                         _c_int32, _p_double, ctypes.c_char_p, _c_int32, ctypes.c_char_p,
                                         _c_int32]),
    "rphost_equilibrium_start": (_c_int32, [_p_int32, _p_int32, _p_int32, _p_double, _c_int32, _p_int32,
                                            _p_int32, _p_int32, _p_double, _c_int32, _p_int32, ctypes.c_char_p,
                                            _c_int32]),
}


def _fn(name):
    h = _host.host()
    fn = getattr(h.cdll, name)
    restype, argtypes = _SIGNATURES[name]
    fn.restype, fn.argtypes = restype, argtypes
    return fn


def decay_energy(nuclide):
    """Mean energy per decay of ``nuclide`` in eV.

    Returns {"alpha", "beta", "gamma": eV, "uncertainty": {component: eV},
    "evaluated": bool}: alpha holds the heavy particles (alpha, recoil) and
    the fission fragments, beta the electrons, gamma the photons; neutrinos
    are in none. All 0 for a stable nuclide; "evaluated" is False where the
    evaluation gives no average (the fission fragments may still count).
    """
    n = parse_nuclide(nuclide)
    energies = (ctypes.c_double * 3)()
    uncertainties = (ctypes.c_double * 3)()
    evaluated = ctypes.c_int32()
    _fn("rphost_decay_energy")(n.z, n.a, n.i, energies, uncertainties, ctypes.byref(evaluated))
    out = {c: energies[k] for k, c in enumerate(COMPONENTS)}
    out["uncertainty"] = {c: uncertainties[k] for k, c in enumerate(COMPONENTS)}
    out["evaluated"] = bool(evaluated.value)
    return out


def _watts_per_bq(code):
    e = decay_energy(Nuclide.from_code(code))
    return [e[c] * JOULE_PER_EV for c in COMPONENTS]


def heat_tables(result):
    """{component: rows} of an activity DecayResult: W per nuclide and time, per component."""
    per_bq = [_watts_per_bq(code) for code in result.codes]
    tables = {}
    for k, c in enumerate(COMPONENTS):
        tables[c] = [[row[j] * per_bq[j][k] for j in range(len(result.codes))] for row in result.table]
    return tables


def cumulative_rows(parents, times, codes):
    """Decays from 0 to each time of every nuclide in ``codes``, summed over [(Nuclide, grams)]."""
    index = {code: j for j, code in enumerate(codes)}
    rows = [[0.0] * len(codes) for _ in times]
    fn = _fn("rphost_cumulative_decays")
    time_array = (ctypes.c_double * max(len(times), 1))(*[float(t) for t in times])
    for parent, grams in parents:
        capacity = 256
        while True:
            member_codes = (ctypes.c_int32 * capacity)()
            decays = (ctypes.c_double * (capacity * max(len(times), 1)))()
            count = ctypes.c_int32()
            message = ctypes.create_string_buffer(_MESSAGE_SIZE)
            with library_lock():
                status = fn(parent.z, parent.a, parent.i, float(grams), time_array, len(times), member_codes,
                            decays, capacity, ctypes.byref(count), message, _MESSAGE_SIZE)
            if status == -3 and count.value > capacity:
                capacity = count.value
                continue
            break
        if status < 0:
            raise InputError("decays of %s: %s" % (parent.name, message.value.decode("utf-8", "replace")))
        for m in range(status):
            j = index.get(member_codes[m])
            if j is None:
                continue  # a member the decay table does not list (negligible, or Z >= 100)
            for t in range(len(times)):
                rows[t][j] += decays[t * capacity + m]
    return rows


def convert(value, quantity, unit, nuclide):
    """``value`` of ``quantity`` in its base unit, for ``nuclide``, in ``unit``: (converted, unit as shown)."""
    n = parse_nuclide(nuclide)
    converted = ctypes.c_double()
    shown = ctypes.create_string_buffer(64)
    message = ctypes.create_string_buffer(_MESSAGE_SIZE)
    status = _fn("rphost_convert_result")(float(value), quantity.encode(), str(unit).encode("utf-8"), n.z, n.a,
                                          n.i, ctypes.byref(converted), shown, 64, message, _MESSAGE_SIZE)
    if status < 0:
        raise InputError(message.value.decode("utf-8", "replace"))
    return converted.value, shown.value.decode("utf-8")


def converted_rows(result, unit):
    """The rows of a DecayResult in ``unit``, and the unit as shown."""
    factors, shown = [], None
    for code in result.codes:
        # Every unit but mol and atoms is one factor for all nuclides; those
        # two depend on the nuclide's atomic mass.
        factor, shown = convert(1.0, result.quantity, unit, Nuclide.from_code(code))
        factors.append(factor)
    if shown is None:  # an empty table: still refuse an unknown unit
        _v, shown = convert(1.0, result.quantity, unit, "H-3")
    return [[row[j] * factors[j] for j in range(len(result.codes))] for row in result.table], shown


def matrix(rows):
    return _arrays.matrix(rows)


def equilibrium_start(parents):
    """[(Nuclide, grams)]: the parents, then the descendants in equilibrium each brings (host library rule)."""
    n = len(parents)
    z = (ctypes.c_int32 * max(n, 1))(*[p.z for p, _ in parents])
    a = (ctypes.c_int32 * max(n, 1))(*[p.a for p, _ in parents])
    i = (ctypes.c_int32 * max(n, 1))(*[p.i for p, _ in parents])
    grams = (ctypes.c_double * max(n, 1))(*[float(g) for _, g in parents])
    needed = ctypes.c_int32()
    capacity = 64 + 4 * n
    while True:
        out = [(ctypes.c_int32 * capacity)() for _ in range(3)] + [(ctypes.c_double * capacity)()]
        message = ctypes.create_string_buffer(_MESSAGE_SIZE)
        with library_lock():
            count = _fn("rphost_equilibrium_start")(z, a, i, grams, n, out[0], out[1], out[2], out[3], capacity,
                                                    ctypes.byref(needed), message, _MESSAGE_SIZE)
        if count == -3 and needed.value > capacity:
            capacity = needed.value
            continue
        break
    if count < 0:
        raise InputError("the equilibrium start: %s" % message.value.decode("utf-8", "replace"))
    return [(Nuclide(out[0][k], out[1][k], out[2][k]), out[3][k]) for k in range(count)]


def equilibrium_ratios(nuclide):
    """[(Nuclide, Bq per Bq of ``nuclide``)]: the descendants in equilibrium with one nuclide.

    The host library's equilibrium start (the rule of the dose rate's
    daughters), asked for 1 Bq of the parent: each descendant's activity is
    then its ratio. Empty for a stable nuclide. Clears the library's decay store.
    """
    from ._library import function
    n = parse_nuclide(nuclide)
    with library_lock():
        grams = function("GETMASS")(n.z, n.a, n.i, 1.0)
        if not grams > 0:  # stable or unknown: nothing comes with it
            return []
        beq = function("GETBEQ")
        return [(d, beq(d.z, d.a, d.i, g)) for d, g in equilibrium_start([(n, grams)])[1:]]
