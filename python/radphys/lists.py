"""The library's two list utilities: index sort (GETIDXTAB) and runs of equal values (LISTCONSOL).

Python indices here start at 0; the exports' arrays start at 1.
"""

import ctypes
from typing import NamedTuple

from ._library import function, library_lock, locked
from ._finite import finite_number
from .errors import check_int


@locked
def index_sort(values):
    """The indices that list ``values`` in ascending order (0-based), like an argsort.

    The order of equal values is the library's (not stable beyond 7 values).
    Values must be finite numbers (InputError otherwise).
    """
    values = [finite_number(v, "a value to sort") for v in values]
    n = len(values)
    v = (ctypes.c_double * (n + 1))(0.0, *values)
    x = (ctypes.c_int32 * (n + 1))()
    check_int("GETIDXTAB", function("GETIDXTAB")(v, x, n), "%d values" % n)
    return [x[k] - 1 for k in range(1, n + 1)]


class Runs(NamedTuple):
    """Runs of exactly equal neighbours.

    ``starts[r]``: index (0-based) of the first element of run r.
    ``positions[k]``: how many elements precede element k within its run.
    """

    starts: list
    positions: list


@locked
def runs(values):
    """The runs of exactly equal neighbours in ``values`` (already ordered, either way)."""
    values = [finite_number(v, "a value") for v in values]
    n = len(values)
    v = (ctypes.c_double * (n + 1))(0.0, *values)
    starts = (ctypes.c_int32 * (n + 2))()
    positions = (ctypes.c_int32 * (n + 1))()
    count = function("LISTCONSOL")(v, starts, positions, n)
    if n == 0:
        return Runs([], [])
    return Runs([starts[r] - 1 for r in range(1, count + 1)], [positions[k] for k in range(1, n + 1)])
