"""Build-up factor tables (LOAD_BUILDUPT, GETBUILDUP) and Taylor coefficient sets (LOAD_TAYLORS).

The library holds one build-up table per process. A :class:`BuildupTable`
loads itself into the library when created and again before a lookup when
another BuildupTable was loaded in between; after a lookup the library's table
is that object's. A raw LOAD_BUILDUPT call is not seen by this bookkeeping:
call :meth:`BuildupTable.load` after one.
"""

import ctypes

from . import _arrays
from ._finite import finite_number
from ._library import function, library_lock, locked
from .errors import InputError, check_double, check_int

#: Row stride of the table LOAD_BUILDUPT reads.
BUILDUP_STRIDE = 501
#: Fewest and most energies or depths a table may have.
MIN_TABLE_SIZE, MAX_TABLE_SIZE = 3, 500

_loaded = None  # the BuildupTable whose data the library holds, as far as we know


class BuildupTable:
    """Build-up factors B(E, depth) tabulated over photon energy and depth in mean free paths.

    ``energies``: the column energies, strictly ascending, in the unit that
    :meth:`factor` will be called with (eV to match the rest of the library).
    ``depths``: the row depths in mean free paths, distinct, in any order.
    ``factors[i][j]``: the factor (> 0) at depths[i] and energies[j].
    3 to 500 energies and depths. B = 1 at depth 0 is implied.
    """

    def __init__(self, energies, depths, factors):
        energies = [finite_number(e, "a build-up table's energy") for e in energies]
        depths = [finite_number(d, "a build-up table's depth") for d in depths]
        rows = [[finite_number(b, "a build-up factor") for b in row] for row in factors]
        # Beyond 500 the library's rows would overlap; below 3 it refuses the
        # table itself (LOAD_BUILDUPT -12).
        for what, count in (("energies", len(energies)), ("depths", len(depths))):
            if count > MAX_TABLE_SIZE:
                raise InputError("a build-up table has %d to %d %s, not %d"
                                 % (MIN_TABLE_SIZE, MAX_TABLE_SIZE, what, count))
        if len(rows) != len(depths) or any(len(r) != len(energies) for r in rows):
            raise InputError("factors must have one row per depth and one column per energy")
        if any(b <= a for a, b in zip(energies, energies[1:])):
            raise InputError("energies must be strictly ascending")
        if len(set(depths)) != len(depths):
            raise InputError("depths must be distinct")
        # The library wants the largest depth first.
        order = sorted(range(len(depths)), key=lambda k: -depths[k])
        self.energies = energies
        self.depths = [depths[k] for k in order]
        self.factors = [rows[k] for k in order]
        self.load()

    @classmethod
    def from_grid(cls, grid):
        """A table in the library's own layout: grid[0][1:] the energies, grid[i][0] the
        depths (i >= 1), grid[i][j] the factors."""
        grid = [list(row) for row in grid]
        return cls(grid[0][1:], [row[0] for row in grid[1:]], [row[1:] for row in grid[1:]])

    @locked
    def load(self):
        """Loads this table into the library (LOAD_BUILDUPT)."""
        global _loaded
        mfp_count, energy_count = len(self.depths), len(self.energies)
        flat = (ctypes.c_double * ((mfp_count + 1) * BUILDUP_STRIDE))()
        for j, e in enumerate(self.energies, start=1):
            flat[j] = e
        for i, (d, row) in enumerate(zip(self.depths, self.factors), start=1):
            flat[i * BUILDUP_STRIDE] = d
            for j, b in enumerate(row, start=1):
                flat[i * BUILDUP_STRIDE + j] = b
        _loaded = None  # a failing load leaves no table at all
        check_int("LOAD_BUILDUPT", function("LOAD_BUILDUPT")(flat, mfp_count, energy_count),
                  "%d depths x %d energies" % (mfp_count, energy_count))
        _loaded = self

    @locked
    def factor(self, energy, depth):
        """Build-up factor at ``energy`` (the table's unit) and ``depth`` mean free paths (GETBUILDUP).

        Log-linear in energy, linear in depth, 1 at depth 0. Either argument may
        be a sequence (then a vector comes back). Raises ExportError for a depth
        outside 0..largest depth (-10), or an energy not positive or below the
        first tabulated energy (-13).
        """
        if _loaded is not self:
            self.load()
        fn = function("GETBUILDUP")

        def one(e, d):
            return check_double("GETBUILDUP", fn(e, d), "%g, %g mfp" % (e, d))

        if _arrays.is_sequence(energy) and _arrays.is_sequence(depth):
            energy, depth = list(energy), list(depth)
            if len(energy) != len(depth):
                raise InputError("energy and depth sequences differ in length")
            return _arrays.vector(one(_energy(e), _depth(d)) for e, d in zip(energy, depth))
        if _arrays.is_sequence(energy):
            return _arrays.map_values(lambda e: one(_energy(e), _depth(depth)), energy)
        return _arrays.map_values(lambda d: one(_energy(energy), _depth(d)), depth)

    def __repr__(self):
        return "BuildupTable(%d energies x %d depths)" % (len(self.energies), len(self.depths))


def _energy(value):
    return finite_number(value, "the energy")


def _depth(value):
    return finite_number(value, "the depth")


@locked
def load_taylors(slot, a, b, c, d):
    """Stores a set of Taylor build-up coefficients in ``slot`` (0..100) (LOAD_TAYLORS).

    ``a``, ``b``, ``c``, ``d``: four coefficient columns of equal length m,
    at most 499 (e.g. energy, A, alpha1, alpha2 of the Taylor form). The library keeps them
    until the slot is loaded again; none of its routines reads them.
    """
    columns = [[finite_number(v, "a Taylor coefficient") for v in col] for col in (a, b, c, d)]
    m = len(columns[0])
    if any(len(col) != m for col in columns):
        raise InputError("the four coefficient columns differ in length")
    slot = finite_number(slot, "the Taylor slot")
    if slot != int(slot):
        raise InputError("the Taylor slot is a whole number from 0 to 100, not %r" % (slot,))
    # Element 0 carries the entry count (a) and the slot (b); elements 1..m the
    # coefficients; the library also stores element m + 1, left 0 here.
    arrays = [(ctypes.c_double * (m + 2))(*([0.0] + col + [0.0])) for col in columns]
    arrays[0][0] = float(m)
    arrays[1][0] = float(int(slot))
    check_int("LOAD_TAYLORS", function("LOAD_TAYLORS")(*arrays), "slot %d, %d entries" % (slot, m))
