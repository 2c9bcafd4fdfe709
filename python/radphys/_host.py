"""The hosts' support library, libradphys_host.so, bound with ctypes.

Units, nuclide names and the material table have one home, shared with the
``radphys`` command: this package reads quantities ("10 y", "1 GBq"), names
("Ir-192n") and materials ("lead") through it, so both hosts accept exactly
the same spellings.

Where libradphys_host.so is looked for, in this order:

1. ``$RADPHYS_HOST_LIBRARY``: when set, the only place tried.
2. ``libradphys_host.so`` in the package's own directory.
3. The place recorded by the build or the install in ``_location.py``.
4. Beside the libradphys.so this package loaded.
5. ``<checkout>/build`` when imported from the source tree.
6. The system search path.

Once loaded it is bound to the very libradphys.so that this package loaded
(the same file, so the same library state).
"""

import ctypes
import os

from . import _library
from .errors import (ExportError, InputError, LibraryNotFoundError, MaterialError, NuclideNameError,
                     NuclideNotFoundError, UnitError)

_MESSAGE_SIZE = 1024
_c_int32 = ctypes.c_int32
_p_int32 = ctypes.POINTER(ctypes.c_int32)
_p_double = ctypes.POINTER(ctypes.c_double)
_c_char_p = ctypes.c_char_p

# The C interface: name -> (result type, argument types).
_SIGNATURES = {
    "rphost_bind_library": (_c_int32, [_c_char_p, _c_char_p, _c_int32]),
    "rphost_parse_quantity": (_c_int32, [_c_char_p, _c_char_p, _c_char_p, _p_double, _c_char_p, _c_int32]),
    "rphost_parse_unit": (_c_int32, [_c_char_p, _c_char_p, _c_char_p, _p_double, _c_char_p, _c_int32,
                                     _c_char_p, _c_int32]),
    "rphost_parse_amount": (_c_int32, [_c_char_p, _c_char_p, _p_double, _p_int32, _c_char_p, _c_int32]),
    "rphost_parse_nuclide": (_c_int32, [_c_char_p, _c_char_p, _p_int32, _p_int32, _p_int32, _c_char_p,
                                        _c_int32]),
    "rphost_nuclide_name": (_c_int32, [_c_int32, _c_int32, _c_int32, _c_char_p, _c_int32]),
    "rphost_material_row": (_c_int32, [_c_char_p, _p_int32, _c_char_p, _c_int32]),
    "rphost_material_count": (_c_int32, []),
    "rphost_grams_of_amount": (_c_int32, [_c_int32, _c_int32, _c_int32, ctypes.c_double, _c_int32, _c_char_p,
                                          _p_double, _c_char_p, _c_int32]),
    "rphost_decay_status_text": (_c_int32, [_c_int32, _c_char_p, _c_int32]),
    "rphost_decay_failure_text": (_c_int32, [_c_int32, _c_int32, _c_int32, _c_int32, ctypes.c_double, _c_char_p, _c_int32]),
    "rphost_daughters_short": (_c_int32, [_p_int32, _p_int32, _p_int32, _c_int32, _p_int32, _p_int32, _p_int32,
                                          _p_double, _c_int32, _p_int32, _p_double, _c_int32, _p_int32,
                                          _c_char_p, _c_int32]),
    "rphost_inventory_spectrum": (_c_int32, [_p_int32, _p_int32, _p_int32, _p_double, _c_int32, _c_int32,
                                             _p_double, _p_double, _c_int32, _p_int32, _c_char_p, _c_int32]),
    "rphost_material_entry": (_c_int32, [_c_int32, _p_int32, _c_char_p, _c_int32, _c_char_p, _c_int32,
                                         _p_double]),
}

_NAME = "libradphys_host.so"


def _candidates():
    library_dir = os.path.dirname(_library.library_path())
    beside = [(os.path.join(library_dir, _NAME), "beside libradphys.so")] if library_dir else []
    return _library.candidates("RADPHYS_HOST_LIBRARY", _NAME, "HOST_LIBRARY", (_NAME,), beside)


class HostLibrary:
    """libradphys_host.so, loaded and bound to the libradphys.so in use."""

    def __init__(self):
        self.cdll, self.path = _library.load_first(
            _candidates(), _NAME, "Set RADPHYS_HOST_LIBRARY to its path (it is built beside libradphys.so).")
        for name, (restype, argtypes) in _SIGNATURES.items():
            fn = getattr(self.cdll, name)
            fn.restype = restype
            fn.argtypes = argtypes
            setattr(self, name[len("rphost_"):], fn)
        self.bound_to = None

    def bind(self, library_path):
        """Binds the host library to the libradphys.so at ``library_path``."""
        message = ctypes.create_string_buffer(_MESSAGE_SIZE)
        status = self.bind_library(os.fsencode(library_path), message, _MESSAGE_SIZE)
        if status != 0:
            raise LibraryNotFoundError(message.value.decode("utf-8", "replace"))
        self.bound_to = library_path


_host = None


def host():
    """The host library, loaded on first use and bound to the library in use."""
    global _host
    with _library.library_lock():
        if _host is None:
            _host = HostLibrary()
        path = _library.library_path()
        if _host.bound_to != path:
            _host.bind(path)
        return _host


def _text(value):
    if isinstance(value, str):
        return value.encode("utf-8")
    if isinstance(value, (bytes, bytearray)):
        return bytes(value)
    raise InputError("expected a text, not %r" % (value,))


def _call(error_type, fn, *args):
    message = ctypes.create_string_buffer(_MESSAGE_SIZE)
    status = fn(*args, message, _MESSAGE_SIZE)
    if status < 0:
        raise error_type(message.value.decode("utf-8", "replace"))
    return status


def parse_quantity(text, dimension, what):
    """The value of ``text`` ("10 y", "1.25MeV") in the base unit of ``dimension``.

    ``dimension``: "time" (s), "energy" (eV), "length" (cm), "activity" (Bq),
    "mass" (g), "dose" (Sv), "dose rate" (Sv/h), ... Raises UnitError.
    """
    value = ctypes.c_double()
    h = host()
    with _library.library_lock():
        _call(UnitError, h.parse_quantity, _text(text), _text(dimension), _text(what), ctypes.byref(value))
    return value.value


def parse_unit(text, dimension, what):
    """(base units per unit, the unit's usual spelling) of a unit alone ("y", "keV")."""
    factor = ctypes.c_double()
    shown = ctypes.create_string_buffer(64)
    h = host()
    with _library.library_lock():
        _call(UnitError, h.parse_unit, _text(text), _text(dimension), _text(what), ctypes.byref(factor),
              shown, 64)
    return factor.value, shown.value.decode("utf-8")


def parse_amount(text, what):
    """(value, is_activity) of an amount: a mass ("2 mg", bare: g) or an activity ("1 GBq")."""
    value = ctypes.c_double()
    is_activity = ctypes.c_int32()
    h = host()
    with _library.library_lock():
        _call(UnitError, h.parse_amount, _text(text), _text(what), ctypes.byref(value), ctypes.byref(is_activity))
    return value.value, bool(is_activity.value)


def parse_nuclide_name(text, what="nuclide"):
    """(Z, A, I) of a name; a bare "m" is settled with the data set. Raises NuclideNameError."""
    z, a, i = ctypes.c_int32(), ctypes.c_int32(), ctypes.c_int32()
    h = host()
    with _library.library_lock():
        _call(NuclideNameError, h.parse_nuclide, _text(text), _text(what), ctypes.byref(z), ctypes.byref(a),
              ctypes.byref(i))
    return z.value, a.value, i.value


def nuclide_name(z, a, i):
    """The name of (Z, A, I): "Ba-137m", "Ir-192m2"."""
    buffer = ctypes.create_string_buffer(64)
    n = host().nuclide_name(z, a, i, buffer, 64)
    if n < 0:
        raise NuclideNameError("no name for (%d, %d, %d)" % (z, a, i))
    return buffer.value.decode("utf-8")


def material_row(text):
    """The coefficient row of a material name ("lead", "Pb", "concrete", "82"). Raises MaterialError."""
    row = ctypes.c_int32()
    _call(MaterialError, host().material_row, _text(text), ctypes.byref(row))
    return row.value


def materials():
    """Every named material: a list of (row, key, description, density g/cm^3 or 0)."""
    h = host()
    out = []
    key = ctypes.create_string_buffer(64)
    description = ctypes.create_string_buffer(256)
    row = ctypes.c_int32()
    density = ctypes.c_double()
    for index in range(h.material_count()):
        if h.material_entry(index, ctypes.byref(row), key, 64, description, 256, ctypes.byref(density)) == 0:
            out.append((row.value, key.value.decode("utf-8"), description.value.decode("utf-8"), density.value))
    return out


def grams_of_amount(nuclide, value, is_activity, what):
    """Grams of an amount of ``nuclide`` (a Nuclide) for DECAY: a mass as it stands, an activity via GETMASS.

    Raises InputError for an amount that is not positive or an activity of a
    stable nuclide, NuclideNotFoundError for a nuclide not in the data set.
    """
    grams = ctypes.c_double()
    message = ctypes.create_string_buffer(_MESSAGE_SIZE)
    h = host()
    with _library.library_lock():
        status = h.grams_of_amount(nuclide.z, nuclide.a, nuclide.i, float(value), 1 if is_activity else 0,
                                   _text(what), ctypes.byref(grams), message, _MESSAGE_SIZE)
    if status == -6:  # the library refused: the nuclide is not in the data set
        raise NuclideNotFoundError("HALFLIFE", nuclide.name)
    if status < 0:
        raise InputError(message.value.decode("utf-8", "replace"))
    return grams.value


def bind_with_message(signatures):
    """The host library with the C functions of ``signatures`` ({name: argtypes}) bound: each
    returns an int32 status and takes a message buffer and its size after ``argtypes``."""
    h = host()
    bound = h.__dict__.setdefault("_bound_with_message", set())
    for name, argtypes in signatures.items():
        if name in bound:
            continue
        fn = getattr(h.cdll, name)
        fn.restype = ctypes.c_int32
        fn.argtypes = list(argtypes) + [ctypes.c_char_p, ctypes.c_int32]
        bound.add(name)
    return h.cdll


def call_with_message(fn, args, error, size=_MESSAGE_SIZE):
    """Calls a function bound by :func:`bind_with_message`; a negative status raises ``error``
    with the host library's message. Returns the status."""
    message = ctypes.create_string_buffer(size)
    status = fn(*args, message, size)
    if status < 0:
        raise error(message.value.decode("utf-8", "replace"))
    return status


def decay_status_text(status):
    """DECAY's status (negative, or 12, 93, 98) in plain words."""
    text = ctypes.create_string_buffer(256)
    host().decay_status_text(int(status), text, 256)
    return text.value.decode("utf-8", "replace")


def _member_arrays(members):
    """[(Nuclide, activity Bq)] as the C interface takes an inventory: its
    length, then arrays of Z, A, I and the activities."""
    n = len(members)
    z = (ctypes.c_int32 * max(n, 1))(*[m.z for m, _ in members])
    a = (ctypes.c_int32 * max(n, 1))(*[m.a for m, _ in members])
    i = (ctypes.c_int32 * max(n, 1))(*[m.i for m, _ in members])
    activities = (ctypes.c_double * max(n, 1))(*[float(bq) for _, bq in members])
    return n, z, a, i, activities


def inventory_spectrum(members, gamma_only):
    """Combined spectrum of [(Nuclide, activity Bq)] of any size: [(energy eV, yield per decay)], descending."""
    n, z, a, i, activities = _member_arrays(members)
    count = ctypes.c_int32()
    message = ctypes.create_string_buffer(_MESSAGE_SIZE)
    h = host()
    capacity = 1024
    with _library.library_lock():
        while True:
            energies = (ctypes.c_double * capacity)()
            yields = (ctypes.c_double * capacity)()
            status = h.inventory_spectrum(z, a, i, activities, n, 1 if gamma_only else 0, energies, yields,
                                          capacity, ctypes.byref(count), message, _MESSAGE_SIZE)
            if status == -3 and count.value > capacity:
                capacity = count.value
                continue
            break
    if status < 0:
        raise ExportError("GETPHOTONS", -2, "inventory spectrum", message.value.decode("utf-8", "replace"))
    return [(energies[k], yields[k]) for k in range(status)]


def daughters_short(members):
    """The descendants in equilibrium (the dose rate's rule) of the nuclides
    of [(Nuclide, activity Bq)] that the same list holds at less than 90 % of
    their equilibrium activity: [(parent Nuclide, daughter (Z, A, I),
    equilibrium Bq, present Bq)]. Clears the library's decay store."""
    n, z, a, i, activities = _member_arrays(members)
    count = ctypes.c_int32()
    message = ctypes.create_string_buffer(_MESSAGE_SIZE)
    h = host()
    capacity = 64
    with _library.library_lock():
        while True:
            ids = (ctypes.c_int32 * (6 * capacity))()
            values = (ctypes.c_double * (2 * capacity))()
            status = h.daughters_short(z, a, i, n, z, a, i, activities, n, ids, values, capacity,
                                       ctypes.byref(count), message, _MESSAGE_SIZE)
            if status == -3 and count.value > capacity:
                capacity = count.value
                continue
            break
    if status < 0:
        raise ExportError("DECAY", -2, "daughters short of equilibrium", message.value.decode("utf-8", "replace"))
    by_code = {(m.z, m.a, m.i): m for m, _ in members}
    return [(by_code.get((ids[6 * k], ids[6 * k + 1], ids[6 * k + 2])),
             (ids[6 * k + 3], ids[6 * k + 4], ids[6 * k + 5]), values[2 * k], values[2 * k + 1])
            for k in range(status)]


def decay_failure_text(status, nuclide, grams):
    """DECAY's failure for one parent (a Nuclide) of ``grams``, naming the
    cause where the amount shows it (an amount below what the table lists)."""
    text = ctypes.create_string_buffer(512)
    host().decay_failure_text(int(status), nuclide.z, nuclide.a, nuclide.i, float(grams), text, 512)
    return text.value.decode("utf-8", "replace")
