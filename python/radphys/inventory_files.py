"""Inventories in CSV files: one nuclide per row, its amount and the amount's unit.

    nuclide,amount,unit
    Cs-137,1000000000,Bq
    Co-60,10 mCi
    Pb-206,0.002,g

The files ``radphys decay --from FILE`` (and ``spectrum``, ``dose``, a model
source's ``file``) read, which include the rows radioactivedecay's
``read_csv`` reads (nuclide, number, unit). Both the reader and the writer
are the host library's, shared with the command, so the two hosts accept,
refuse and write the same files.
"""

import ctypes
import os

from . import _host, _library
from .decay_energy import convert
from .errors import InputError, NuclideNotFoundError

_c_int32, _c_double, _c_char_p = ctypes.c_int32, ctypes.c_double, ctypes.c_char_p
_p_int32, _p_double = ctypes.POINTER(ctypes.c_int32), ctypes.POINTER(ctypes.c_double)
_MESSAGE_SIZE = 1024
_UNIT_WIDTH = 16
_SIGNATURES = {
    "rphost_read_inventory_csv": [_c_char_p, _p_int32, _p_int32, _p_int32, _p_double, _p_double, _c_char_p,
                                  _c_int32, _p_int32, _c_int32, _p_int32],
    "rphost_inventory_csv_text": [_p_int32, _p_int32, _p_int32, _p_double, ctypes.POINTER(_c_char_p), _c_int32,
                                  _c_char_p, _c_int32],
}
#: The units the writer takes (a mass by way of the nuclide's atomic mass for mol and atoms).
WRITTEN_UNITS = ("Bq", "g", "mol", "mmol", "umol", "nmol", "atoms")


def read_csv(path):
    """The rows of the inventory file at ``path``: [(Nuclide, grams, typed unit, bare)], in file order.

    Raises InputError naming the file and line of a row that cannot be read,
    NuclideNotFoundError for a nuclide not in the data set.
    """
    from .nuclides import Nuclide
    cdll = _host.bind_with_message(_SIGNATURES)
    fn = cdll.rphost_read_inventory_csv
    encoded = os.fsencode(os.fspath(path))
    capacity = 256
    count = _c_int32()
    message = ctypes.create_string_buffer(_MESSAGE_SIZE)
    with _library.library_lock():
        while True:
            z, a, i = (_c_int32 * capacity)(), (_c_int32 * capacity)(), (_c_int32 * capacity)()
            grams, typed = (_c_double * capacity)(), (_c_double * capacity)()
            units = ctypes.create_string_buffer(capacity * _UNIT_WIDTH)
            bare = (_c_int32 * capacity)()
            status = fn(encoded, z, a, i, grams, typed, units, _UNIT_WIDTH, bare, capacity, ctypes.byref(count),
                        message, _MESSAGE_SIZE)
            if status == -3 and count.value > capacity:
                capacity = count.value
                continue
            break
    text = message.value.decode("utf-8", "replace")
    if status == -6:
        raise NuclideNotFoundError("HALFLIFE", text)
    if status < 0:
        raise InputError(text)
    rows = []
    for k in range(status):
        unit = units.raw[k * _UNIT_WIDTH:(k + 1) * _UNIT_WIDTH].split(b"\0", 1)[0].decode("utf-8", "replace")
        rows.append((Nuclide(z[k], a[k], i[k]), grams[k], unit, bool(bare[k])))
    return rows


def write_csv(inventory, path, unit=None):
    """Writes ``inventory`` to ``path`` with a header row, each amount in full precision.

    By default a radioactive member is written as its activity in Bq and a
    stable one as its mass in g. ``unit``: one of :data:`WRITTEN_UNITS` for
    every member ("Bq" still writes stable members in g). Returns the path.
    """
    if unit is not None and unit not in WRITTEN_UNITS:
        raise InputError("an inventory file is written in %s, not %r" % (", ".join(WRITTEN_UNITS), unit))
    members = list(inventory._grams.items())
    if not members:
        raise InputError("an empty inventory has nothing to write")
    activities = inventory.activities()
    amounts, units = [], []
    for n, grams in members:
        if unit in (None, "Bq") and activities[n.name] > 0:
            amounts.append(activities[n.name])
            units.append("Bq")
        elif unit in (None, "Bq", "g"):
            amounts.append(grams)
            units.append("g")
        else:
            amounts.append(convert(grams, "mass", unit, n)[0])
            units.append(unit)
    count = len(members)
    z = (_c_int32 * count)(*[n.z for n, _ in members])
    a = (_c_int32 * count)(*[n.a for n, _ in members])
    i = (_c_int32 * count)(*[n.i for n, _ in members])
    values = (_c_double * count)(*amounts)
    names = (_c_char_p * count)(*[u.encode("ascii") for u in units])
    cdll = _host.bind_with_message(_SIGNATURES)
    capacity = 64 * count + 64
    while True:
        text = ctypes.create_string_buffer(capacity)
        length = _host.call_with_message(cdll.rphost_inventory_csv_text, (z, a, i, values, names, count, text,
                                                                          capacity), InputError)
        if length < capacity:
            break
        capacity = length + 1
    with open(os.fspath(path), "wb") as f:
        f.write(text.raw[:length])
    return path
