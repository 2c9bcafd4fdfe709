"""Decay of a nuclide or a mixture over a time grid (the DECAY export).

The library keeps one decay store per process: DECAY merges each parent's
chain into it, and the inventory spectrum (:func:`radphys.spectrum`) reads it.
:func:`decay` clears the store first (RESETMEM), runs one DECAY per parent on
one grid, and leaves the mixture in the store afterwards.
"""

import ctypes

from . import _arrays
from ._library import function
from .errors import ExportError, RadphysError
from .nuclides import Nuclide, parse_nuclide

#: Size of the table DECAY writes: 1001 rows x 301 columns of doubles, row-major.
TABLE_ROWS = 1001
TABLE_COLUMNS = 301

#: quantity -> (DECAY output mode, unit of the table's cells)
QUANTITIES = {
    "mass": (1, "g"),
    "activity": (2, "Bq"),
    "dose": (3, "Sv/h at 1 m"),
    "toxicity": (4, "Sv"),
}

# Positive results of DECAY that are statuses, not column counts; the table is
# then all zero, whereas a successful call writes the codes in row 0.
_STATUSES = (12, 93, 98)


class DecayResult:
    """The table of a decay calculation.

    Attributes:
      ``times``    the time points in s (rows of the table);
      ``nuclides`` the names of the nuclides (columns), e.g. "Ba-137m";
      ``codes``    their codes 10000*Z + 1000*I + A;
      ``table``    the values, one row per time point and one column per
                   nuclide, in ``unit`` (a numpy array, or a list of lists
                   without numpy);
      ``quantity`` "mass", "activity", "dose" or "toxicity"; ``unit`` its unit.

    It unpacks as ``times, nuclides, table = decay(...)``.
    """

    def __init__(self, times, codes, table, quantity):
        self.times = times
        self.codes = codes
        self.nuclides = [Nuclide.from_code(c).name for c in codes]
        self.table = table
        self.quantity = quantity
        self.unit = QUANTITIES[quantity][1]

    def __iter__(self):
        return iter((self.times, self.nuclides, self.table))

    def column(self, nuclide):
        """The values of one nuclide over time (name, (Z, A, I) or code); KeyError if absent."""
        code = nuclide if isinstance(nuclide, int) else parse_nuclide(nuclide).code
        try:
            c = self.codes.index(code)
        except ValueError:
            raise KeyError("%s is not in the decay table" % Nuclide.from_code(code).name) from None
        return _arrays.vector(row[c] for row in self.table)

    def as_dict(self):
        """{nuclide name: values over time}."""
        return {name: self.column(code) for name, code in zip(self.nuclides, self.codes)}

    def __repr__(self):
        return "DecayResult(%s in %s, %d times from %g to %g s, %d nuclides)" % (
            self.quantity, self.unit, len(self.times), self.times[0], self.times[-1],
            len(self.nuclides))


def _parents(inventory):
    if isinstance(inventory, dict):
        items = list(inventory.items())
    elif isinstance(inventory, (str, Nuclide)):
        raise TypeError("decay() takes amounts: {%r: grams}" % (str(inventory),))
    else:
        items = list(inventory)
    if not items:
        raise ValueError("decay() needs at least one parent nuclide")
    return [(parse_nuclide(n), float(grams)) for n, grams in items]


def decay(inventory, end, points=11, start=0.0, quantity="activity"):
    """Decays a mixture and returns its table over time.

    ``inventory``: {nuclide: grams} (or a list of (nuclide, grams) pairs), the
    amounts of the parents at time 0; each parent brings its whole chain.
    ``end``: last time point in s. ``points``: number of time points (1..1000).
    ``start``: 0 for a linear grid from 0 to ``end``; a positive start gives
    0, then points spaced geometrically from ``start`` to ``end``.
    ``quantity``: "mass" (g), "activity" (Bq), "dose" (Sv/h at 1 m) or
    "toxicity" (Sv).

    The library counts atoms: each nuclide shows its own mass (mass falls
    along an alpha chain, the helium carrying the rest), and in secular
    equilibrium a daughter's activity is its parent's times the branchings
    that lead to it. Every daughter is 0 at time 0; the parent is the first
    nuclide, the others follow as they grow in. Spontaneous-fission products
    and nuclides with Z of 100 or more are not listed; their atoms are
    accounted for.

    Returns a :class:`DecayResult`. Raises ExportError naming DECAY's code
    (e.g. 98: a chain member is not in the data set). The decay store is
    cleared first and holds this mixture afterwards (also after a failure,
    the parents decayed so far).
    """
    try:
        mode, _unit = QUANTITIES[quantity]
    except KeyError:
        raise ValueError("quantity must be one of %s, not %r" % (", ".join(QUANTITIES), quantity)) from None
    parents = _parents(inventory)
    table = (ctypes.c_double * (TABLE_ROWS * TABLE_COLUMNS))()
    run = function("DECAY")
    function("RESETMEM")()
    count = 0
    for parent, grams in parents:
        count = run(table, parent.z, parent.a, parent.i, grams, float(start), float(end),
                    int(points), mode)
        context = "%s, %g g, start %g s, end %g s, %d points, %s" % (
            parent.name, grams, start, end, points, quantity)
        if count < 0 or (count in _STATUSES and table[1] == 0.0):
            raise ExportError("DECAY", count, context)
        if count > 0 and table[1] == 0.0:
            # Columns counted but no codes written: the library leaves the
            # table empty for an output mode it does not know.
            raise RadphysError("DECAY returned %d columns but wrote no table: this library "
                               "has no output mode %d (%s) (%s)" % (count, mode, quantity, context))
    rows = int(points)
    times = _arrays.vector(table[r * TABLE_COLUMNS] for r in range(1, rows + 1))
    codes = [int(round(table[c])) for c in range(1, count + 1)]
    values = _arrays.matrix_from_buffer(table, TABLE_COLUMNS, rows, count)
    return DecayResult(times, codes, values, quantity)


def reset_decay_store():
    """Clears the library's decay store and forgets its time grid (RESETMEM)."""
    function("RESETMEM")()
