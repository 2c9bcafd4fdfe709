"""Decay of a nuclide or a mixture over a time grid (the DECAY export), and :class:`Inventory`.

The library keeps one decay store per process: DECAY merges each parent's
chain into it, and the inventory spectrum (:func:`radphys.spectrum`) reads it.
:func:`decay` clears the store first (RESETMEM), runs one DECAY per parent on
one grid, and leaves the mixture in the store afterwards. It holds the
package's library lock for the whole sequence, so threads cannot interleave.
"""

import ctypes
import math

import numbers

from . import _arrays, _host
from ._finite import finite_result
from ._library import function, library_lock, locked
from .errors import ExportError, InputError, RadphysError
from .nuclides import Nuclide, parse_nuclide
from .quantities import amount as read_amount
from .quantities import to_base, unit_factor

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


def _optional(module):
    try:
        return __import__(module, fromlist=["_"])
    except ImportError:
        raise ImportError("%s is not installed; it is optional for radphys (Debian: python3-%s)"
                          % (module.split(".")[0], module.split(".")[0])) from None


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

    @property
    def total(self):
        """The sum over all nuclides at each time point (a total activity, mass, dose rate)."""
        return _arrays.vector(sum(row[c] for c in range(len(self.codes))) for row in self.table)

    def times_in(self, unit):
        """The time points in ``unit`` ("y", "d", "h", ...)."""
        factor, _shown = unit_factor(unit, "time", "time unit")
        return _arrays.vector(t / factor for t in self.times)

    def as_dict(self):
        """{nuclide name: values over time}."""
        return {name: self.column(code) for name, code in zip(self.nuclides, self.codes)}

    def to_dataframe(self, time_unit="s"):
        """A pandas DataFrame: one row per time point (index "time (<unit>)"), one column per nuclide.

        Needs pandas (optional).
        """
        pandas = _optional("pandas")
        _factor, shown = unit_factor(time_unit, "time", "time unit")
        frame = pandas.DataFrame({name: list(self.column(code)) for name, code in zip(self.nuclides, self.codes)},
                                 index=list(self.times_in(time_unit)))
        frame.index.name = "time (%s)" % shown
        return frame

    def plot(self, ax=None, time_unit="y", log=True, nuclides=None):
        """Plots each nuclide's values over time with matplotlib (optional); returns the Axes."""
        pyplot = _optional("matplotlib.pyplot")
        if ax is None:
            _figure, ax = pyplot.subplots()
        _factor, shown = unit_factor(time_unit, "time", "time unit")
        times = list(self.times_in(time_unit))
        wanted = None if nuclides is None else {parse_nuclide(n).code for n in nuclides}
        for name, code in zip(self.nuclides, self.codes):
            if wanted is None or code in wanted:
                ax.plot(times, list(self.column(code)), label=name)
        ax.set_xlabel("time (%s)" % shown)
        ax.set_ylabel("%s (%s)" % (self.quantity, self.unit))
        if log:
            ax.set_yscale("log")
        ax.legend()
        return ax

    def __repr__(self):
        if not len(self.times):
            return "DecayResult(%s in %s, empty)" % (self.quantity, self.unit)
        last = self.table[-1]
        shown = ", ".join("%s %.4g" % (name, last[c]) for c, name in enumerate(self.nuclides[:6]))
        more = ", ..." if len(self.nuclides) > 6 else ""
        return "DecayResult(%s in %s at %d times from %g s to %g s; at the end: %s%s)" % (
            self.quantity, self.unit, len(self.times), self.times[0], self.times[-1], shown, more)


def _parents(inventory):
    """[(Nuclide, grams)] of a {nuclide: amount} mapping or a list of pairs."""
    if isinstance(inventory, Inventory):
        return list(inventory._grams.items())
    if isinstance(inventory, dict):
        items = list(inventory.items())
    elif isinstance(inventory, (str, Nuclide)):
        raise InputError("decay() takes amounts: {%r: '1 GBq'} or {%r: grams}" % (str(inventory), str(inventory)))
    else:
        items = list(inventory)
    if not items:
        raise InputError("decay() needs at least one parent nuclide")
    parents = []
    for nuclide, value in items:
        n = parse_nuclide(nuclide)
        amount, is_activity = read_amount(value, "the amount of %s" % n.name)
        parents.append((n, _host.grams_of_amount(n, amount, is_activity, "the amount of %s" % n.name)))
    return parents


def _grid(end, points, start):
    end_s = to_base(end, "time", "end")
    start_s = to_base(start, "time", "start")
    if not (end_s > 0 and math.isfinite(end_s)):
        raise InputError("the end time must be a finite time after 0, not %r" % (end,))
    if not (0 <= start_s < end_s):
        raise InputError("the start time must lie from 0 up to (not including) the end, not %r" % (start,))
    if (isinstance(points, bool) or not isinstance(points, numbers.Real) or not -1e9 < points < 1e9
            or int(points) != points or not 1 <= points <= 1000):
        raise InputError("the number of time points must be a whole number from 1 to 1000, not %r" % (points,))
    return end_s, int(points), start_s


@locked
def decay(inventory, end, points=11, start=0.0, quantity="activity"):
    """Decays a mixture and returns its table over time.

    ``inventory``: {nuclide: amount} (or a list of (nuclide, amount) pairs, or
    an :class:`Inventory`), the amounts of the parents at time 0: grams as a
    number, or a string with a unit, a mass ("2 mg") or an activity ("1 GBq",
    "10 mCi"); each parent brings its whole chain.
    ``end``: last time point, s or a string ("10 y"). ``points``: number of
    time points (1..1000). ``start``: 0 for a linear grid from 0 to ``end``;
    a positive start gives 0, then points spaced geometrically from ``start``
    to ``end``. ``quantity``: "activity" (Bq, the default), "mass" (g),
    "dose" (Sv/h at 1 m) or "toxicity" (Sv).

    The library counts atoms: each nuclide shows its own mass (mass falls
    along an alpha chain, the helium carrying the rest), and in secular
    equilibrium a daughter's activity is its parent's times the branchings
    that lead to it. Every daughter is 0 at time 0; the parent is the first
    nuclide, the others follow as they grow in. Spontaneous-fission products
    and nuclides with Z of 100 or more are not listed; their atoms are
    accounted for.

    Returns a :class:`DecayResult`. Raises InputError for a grid or amount
    that cannot be used, NuclideNotFoundError for a parent not in the data
    set, ExportError when the library refuses the decay (its meaning in
    words). The decay store is cleared first and holds this mixture afterwards.
    """
    try:
        mode, _unit = QUANTITIES[quantity]
    except KeyError:
        raise InputError("quantity must be one of %s, not %r" % (", ".join(QUANTITIES), quantity)) from None
    end_s, points, start_s = _grid(end, points, start)
    parents = _parents(inventory)
    table = (ctypes.c_double * (TABLE_ROWS * TABLE_COLUMNS))()
    run = function("DECAY")
    function("RESETMEM")()
    count = 0
    for parent, grams in parents:
        for c in range(1, TABLE_COLUMNS):
            table[c] = 0.0  # a failed call writes nothing: no code tells a status
        count = run(table, parent.z, parent.a, parent.i, grams, start_s, end_s, points, mode)
        if count < 0 or (count in _STATUSES and table[count] == 0.0):
            raise ExportError("DECAY", count, "decaying %s" % parent.name, _host.decay_status_text(count))
        if count > 0 and table[1] == 0.0:
            # Columns counted but no codes written: the library leaves the
            # table empty for an output mode it does not know.
            raise RadphysError("DECAY returned %d columns but wrote no table: this library "
                               "has no output mode %d (%s)" % (count, mode, quantity))
    times = _arrays.vector(table[r * TABLE_COLUMNS] for r in range(1, points + 1))
    codes = [int(round(table[c])) for c in range(1, count + 1)]
    values = _arrays.matrix_from_buffer(table, TABLE_COLUMNS, points, count)
    return DecayResult(times, codes, values, quantity)


@locked
def reset_decay_store():
    """Clears the library's decay store and forgets its time grid (RESETMEM)."""
    function("RESETMEM")()


class Inventory:
    """Amounts of nuclides, decayed as a whole.

    >>> inv = Inventory({"Cs-137": "1 GBq", "Co-60": "10 mCi"})
    >>> later = inv.decay("10 y")
    >>> later.activities()          # {"Cs-137": Bq, "Ba-137m": Bq, ...}

    Amounts are grams as numbers, or strings with a unit: a mass ("2 mg") or an
    activity ("1 GBq"). An Inventory does not change: :meth:`decay` returns a
    new one holding every descendant present at that time. Masses are what
    the library's decay gives for each member.
    """

    def __init__(self, contents=None):
        self._grams = {}
        if contents:
            for n, grams in _parents(contents):
                self._grams[n] = finite_result(self._grams.get(n, 0.0) + grams, "the mass of %s" % n.name)

    @classmethod
    def _of(cls, grams):
        inventory = cls()
        inventory._grams = dict(grams)
        return inventory

    @property
    def nuclides(self):
        """The names of the nuclides held, in order."""
        return [n.name for n in self._grams]

    def masses(self):
        """{name: g}."""
        return {n.name: g for n, g in self._grams.items()}

    @locked
    def activities(self):
        """{name: Bq}: the activity of each nuclide (0 for stable ones)."""
        fn = function("GETBEQ")
        return {n.name: fn(n.z, n.a, n.i, g) for n, g in self._grams.items()}

    def activity(self):
        """The total activity in Bq."""
        return finite_result(sum(self.activities().values()), "the inventory's total activity")

    @locked
    def dose_rate(self):
        """Dose rate in Sv/h at 1 m from an unshielded point source of the whole inventory (GETSV per nuclide)."""
        fn = function("GETSV")
        return finite_result(sum(fn(n.z, n.a, n.i, bq) for n, bq in
                                 zip(self._grams, self.activities().values()) if bq > 0),
                             "the inventory's dose rate")

    @locked
    def decay(self, time):
        """The inventory after ``time`` (s, or a string such as "10 y"): a new Inventory."""
        seconds = to_base(time, "time", "time")
        if not (seconds >= 0 and math.isfinite(seconds)):
            raise InputError("the decay time must be 0 or more, not %r" % (time,))
        if seconds == 0 or not self._grams:
            return Inventory._of(self._grams)
        result = decay(self, seconds, points=1, quantity="mass")
        function("RESETMEM")()
        last = result.table[-1]
        return Inventory._of({Nuclide.from_code(code): last[c] for c, code in enumerate(result.codes)
                              if last[c] > 0})

    def decay_table(self, end, points=11, start=0.0, quantity="activity"):
        """The inventory decayed over a time grid, as :func:`decay` (a :class:`DecayResult`)."""
        return decay(self, end, points, start, quantity)

    def spectrum(self, kind="all"):
        """The photon spectrum of the inventory as it is: a :class:`radphys.LineList`, energies descending.

        Each nuclide's lines weighted by its share of the activity, equal
        energies merged; any size (no work-list limit). ``kind``: "all" or
        "gamma".
        """
        from .photons import LineList
        if kind not in ("all", "gamma"):
            raise InputError("kind must be 'all' or 'gamma', not %r" % (kind,))
        members = [(n, bq) for n, bq in zip(self._grams, self.activities().values())]
        lines = _host.inventory_spectrum(members, kind == "gamma")
        return LineList([e for e, _ in lines], [y for _, y in lines])

    def to_dataframe(self):
        """A pandas DataFrame: one row per nuclide with its mass (g) and activity (Bq). Needs pandas."""
        pandas = _optional("pandas")
        activities = self.activities()
        frame = pandas.DataFrame({"mass (g)": [g for g in self._grams.values()],
                                  "activity (Bq)": [activities[n.name] for n in self._grams]},
                                 index=[n.name for n in self._grams])
        frame.index.name = "nuclide"
        return frame

    def __add__(self, other):
        if not isinstance(other, Inventory):
            return NotImplemented
        grams = dict(self._grams)
        for n, g in other._grams.items():
            grams[n] = grams.get(n, 0.0) + g
        return Inventory._of(grams)

    def __len__(self):
        return len(self._grams)

    def __contains__(self, nuclide):
        return parse_nuclide(nuclide) in self._grams

    def __repr__(self):
        if not self._grams:
            return "Inventory({})"
        shown = ", ".join("%r: %.4g g" % (n.name, g) for n, g in list(self._grams.items())[:8])
        return "Inventory({%s%s})" % (shown, ", ..." if len(self._grams) > 8 else "")
