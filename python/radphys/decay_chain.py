"""Decay of a nuclide or a mixture over a time grid (the DECAY export), and :class:`Inventory`.

The library keeps one decay store per process: DECAY merges each parent's
chain into it, and the inventory spectrum (GETPHOTONS of (0, 0, 0)) reads it.
No function of this package leaves anything in it for another to read:
:func:`decay` clears the store (RESETMEM), runs one DECAY per parent on one
grid, and clears it again; :func:`radphys.spectrum` fills it with the mixture
it is asked about, reads it and clears it. Each holds the package's library
lock for the whole sequence, so threads cannot interleave.
"""

import ctypes
import math
import re
import threading
import warnings

import numbers

from . import _arrays, _host, decay_energy
from ._finite import finite_result
from ._library import function, library_lock, locked
from .errors import BareAmountWarning, ExportError, InputError, RadphysError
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
    # Derived from the activities by the host library (decay_energy.py).
    "heat": (2, "W"),
    "decays": (2, "decays"),
}

#: quantity -> its name on a plot's axis and title
_PLOT_LABELS = {"activity": "activity", "mass": "mass", "dose": "dose rate", "toxicity": "toxicity",
                "heat": "decay heat", "decays": "decays since time 0"}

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

    def __init__(self, times, codes, table, quantity, unit=None):
        self.times = times
        self.codes = codes
        self.nuclides = [Nuclide.from_code(c).name for c in codes]
        self.table = table
        self.quantity = quantity
        self.unit = unit or QUANTITIES[quantity][1]

    def _derived(self, table, quantity, unit=None):
        derived = DecayResult(self.times, list(self.codes), table, quantity, unit)
        derived.time_unit = self.time_unit  # one default time unit for every table of a decay
        return derived

    def in_unit(self, unit):
        """The same table in another unit: "mCi", "dpm" (activity), "mg", "mol", "atoms" (mass),
        "uSv/h", "mrem/h" (dose), "kW", "mW" (heat) ... A new DecayResult."""
        if self.unit != QUANTITIES[self.quantity][1]:
            raise InputError("in_unit() converts from the base unit %s; this table is in %s"
                             % (QUANTITIES[self.quantity][1], self.unit))
        rows, shown = decay_energy.converted_rows(self, unit)
        return self._derived(decay_energy.matrix(rows), self.quantity, shown)

    def heat(self, split=False, unit="W"):
        """The decay heat of every nuclide at every time point (W, or ``unit``), from the
        evaluated mean energies per decay; needs an activity or mass table.

        With ``split=True``: {"alpha": ..., "beta": ..., "gamma": ...}, one
        DecayResult per component (alpha: heavy particles and fission
        fragments; beta: electrons; gamma: photons). Their ``total`` adds up
        to the heat's. A stable nuclide's heat is 0.
        """
        activities = self._activities()
        parts = {c: activities._derived(decay_energy.matrix(rows), "heat")
                 for c, rows in decay_energy.heat_tables(activities).items()}
        if unit != "W":
            parts = {c: r.in_unit(unit) for c, r in parts.items()}
        if split:
            return parts
        rows = [[sum(parts[c].table[r][j] for c in decay_energy.COMPONENTS) for j in range(len(self.codes))]
                for r in range(len(self.times))]
        return parts["alpha"]._derived(decay_energy.matrix(rows), "heat", parts["alpha"].unit)

    def heat_dataframe(self, time_unit=None):
        """A pandas DataFrame of the heat in W: columns (nuclide, component) and the totals.

        ``time_unit`` defaults to :attr:`time_unit`, as for :meth:`to_dataframe`. Needs pandas.
        """
        pandas = _optional("pandas")
        time_unit = time_unit or self.time_unit
        parts = self.heat(split=True)
        _factor, shown = unit_factor(time_unit, "time", "time unit")
        columns = {}
        for name, code in zip(self.nuclides, self.codes):
            for c in decay_energy.COMPONENTS:
                columns[(name, c)] = list(parts[c].column(code))
        for c in decay_energy.COMPONENTS:
            columns[("total", c)] = list(parts[c].total)
        columns[("total", "all")] = [sum(v) for v in zip(*(parts[c].total for c in decay_energy.COMPONENTS))]
        frame = pandas.DataFrame(columns, index=list(self.times_in(time_unit)))
        frame.index.name = "time (%s)" % shown
        return frame

    def _activities(self):
        if self.quantity == "activity" and self.unit == "Bq":
            return self
        if self.quantity == "mass" and self.unit == "g":
            fn = function("GETBEQ")
            with library_lock():
                rows = [[fn(Nuclide.from_code(code).z, Nuclide.from_code(code).a, Nuclide.from_code(code).i,
                            row[j]) for j, code in enumerate(self.codes)] for row in self.table]
            return self._derived(decay_energy.matrix(rows), "activity")
        raise InputError("the heat needs a table of activities (Bq) or masses (g), not %s in %s"
                         % (self.quantity, self.unit))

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

    #: The unit the time axis of plots and frames takes by default: the unit
    #: ``end`` was written in ("100 y" -> "y"; a number of seconds -> "s").
    time_unit = "s"

    def to_dataframe(self, time_unit=None):
        """A pandas DataFrame: one row per time point (index "time (<unit>)"), one column per nuclide.

        ``time_unit`` defaults to :attr:`time_unit`, as for :meth:`plot`. Needs pandas (optional).
        """
        time_unit = time_unit or self.time_unit
        pandas = _optional("pandas")
        _factor, shown = unit_factor(time_unit, "time", "time unit")
        frame = pandas.DataFrame({name: list(self.column(code)) for name, code in zip(self.nuclides, self.codes)},
                                 index=list(self.times_in(time_unit)))
        frame.index.name = "time (%s)" % shown
        return frame

    def plot(self, ax=None, time_unit=None, log=True, nuclides=None, stable=False, log_time=None, decades=10.0):
        """Plots each nuclide's values over time with matplotlib (optional); returns the Axes.

        ``time_unit`` defaults to :attr:`time_unit` (the unit of ``end``), as
        for :meth:`to_dataframe`. Stable members are left out unless
        ``stable`` is True (their activity is 0; their mass only grows) or
        they are named in ``nuclides``. Each curve has its own colour and line
        style; the legend sits outside the axes. ``log_time``: a logarithmic
        time axis; by default when the grid is (``start=`` given). On the log
        value axis (``log``) the axis spans ``decades`` decades below the
        largest value drawn. The title names the quantity and the parents.
        """
        from .constants import half_life
        from .plotting import decay_curves
        time_unit = time_unit or self.time_unit
        _factor, shown = unit_factor(time_unit, "time", "time unit")
        times = list(self.times_in(time_unit))
        wanted = None if nuclides is None else {parse_nuclide(n).code for n in nuclides}
        curves = []
        for name, code in zip(self.nuclides, self.codes):
            if wanted is not None and code not in wanted:
                continue
            if wanted is None and not stable and half_life(Nuclide.from_code(code)) == 0:
                continue
            curves.append((name, list(self.column(code))))
        mixture = getattr(self, "_mixture", None)
        if log_time is None:
            log_time = mixture is not None and mixture[1] > 0  # a geometric grid from start=
        return decay_curves(times, curves, ax=ax, log=log, time_label="time (%s)" % shown,
                            value_label="%s (%s)" % (_PLOT_LABELS.get(self.quantity, self.quantity), self.unit),
                            log_time=log_time, decades=decades, title=self._title(mixture))

    def _title(self, mixture):
        what = _PLOT_LABELS.get(self.quantity, self.quantity)
        if mixture is None:
            return what[0].upper() + what[1:] + " over time"
        names = [n.name for n, _g in mixture[0]]
        shown = ", ".join(names[:3]) + (" and %d more" % (len(names) - 3) if len(names) > 3 else "")
        return "%s%s of the decay of %s" % (what[0].upper(), what[1:], shown)

    def __repr__(self):
        if not len(self.times):
            return "DecayResult(%s in %s, empty)" % (self.quantity, self.unit)
        last = self.table[-1]
        shown = ", ".join("%s %.4g" % (name, last[c]) for c, name in enumerate(self.nuclides[:6]))
        more = ", ..." if len(self.nuclides) > 6 else ""
        return "DecayResult(%s in %s at %d times from %g s to %g s; at the end: %s%s)" % (
            self.quantity, self.unit, len(self.times), self.times[0], self.times[-1], shown, more)


def _parents(inventory, units=None):
    """[(Nuclide, grams)] of a {nuclide: amount} mapping or a list of pairs.

    A bare number is an activity in Bq; a mass is written with its unit.
    ``units``, a dict, receives each nuclide's unit as typed (see _typed_unit).
    """
    if isinstance(inventory, Inventory):
        if units is not None:
            units.update(inventory._units)
        return list(inventory._grams.items())
    if isinstance(inventory, dict):
        items = list(inventory.items())
    elif isinstance(inventory, (str, Nuclide)):
        raise InputError("an inventory is a mapping of nuclides to amounts, {%r: '1 GBq'} or {%r: 1e9} "
                         "(Bq), not a nuclide alone" % (str(inventory), str(inventory)))
    else:
        try:
            items = list(inventory)
        except TypeError:
            raise InputError("an inventory is a mapping of nuclides to amounts, such as {'Co-60': '1 GBq'}, "
                             "not %r" % (inventory,)) from None
    if not items:
        raise InputError("decay() needs at least one parent nuclide")
    parents = []
    for item in items:
        if isinstance(item, (str, Nuclide)) or not isinstance(item, (tuple, list)) or len(item) != 2:
            raise InputError("an inventory maps each nuclide to its amount: {%r: '1 GBq'} or {%r: 1e9} (Bq); "
                             "a list of names alone (%r) gives no amounts" % (str(item), str(item), item))
        nuclide, value = item
        n = parse_nuclide(nuclide)
        what = "the amount of %s" % n.name
        amount, is_activity = read_amount(value, what)
        try:
            grams = _host.grams_of_amount(n, amount, is_activity, what)
        except InputError as e:
            if is_activity and _is_bare(value) and "stable" in str(e):
                raise InputError("%s: a bare number is an activity in Bq, and %s is stable; write its mass "
                                 "with a unit ('%s g')" % (what, n.name, value)) from None
            raise
        if is_activity and _is_bare(value):
            _note_bare_amount(n.name, value)
        parents.append((n, grams))
        if units is not None and n not in units:
            units[n] = _typed_unit(value, is_activity)
    return parents


def _note_bare_amount(name, value):
    """Tells, when asked for, that a bare amount is read as Bq: radphys 1.0
    read it as grams, and an old script would otherwise change its numbers
    without a word. Asked for with the environment variable
    RADPHYS_NOTE_BARE_AMOUNTS=1 (so an old script can be checked unchanged);
    off by default, since a bare number being Bq is the documented reading,
    and a program running with warnings as errors must not fail on it."""
    import os
    if os.environ.get("RADPHYS_NOTE_BARE_AMOUNTS", "") in ("", "0"):
        return
    warnings.warn("radphys: the amount %r of %s is read as %s Bq: a bare number is an activity in Bq "
                  "(radphys 1.0 read it as grams); write a mass with its unit ('%s g')"
                  % (value, name, value, value), BareAmountWarning, stacklevel=_caller_level())


def _caller_level():
    """The stack level of the first caller outside this package (for warnings)."""
    import os
    import sys
    package = os.path.dirname(os.path.abspath(__file__))
    frame, level = sys._getframe(1), 1
    while frame is not None and os.path.dirname(os.path.abspath(frame.f_code.co_filename)) == package:
        frame, level = frame.f_back, level + 1
    return level


def _with_unit(contents, unit):
    """``contents`` with each bare amount written in ``unit``: ``Inventory({"C-14": 1}, "mg")``."""
    _quantity_of_unit("atoms" if unit == "num" else unit)  # an activity or a mass unit, else refused here
    items = contents.items() if hasattr(contents, "items") else contents
    if isinstance(contents, Inventory):
        raise InputError("an Inventory already carries its amounts: give unit= only with bare numbers")
    out = []
    unit = "atoms" if unit == "num" else unit  # radioactivedecay's name for a number of atoms
    for item in items:
        if isinstance(item, (tuple, list)) and len(item) == 2 and _is_bare(item[1]) and not isinstance(item[1], bool):
            nuclide, value = item
            number = float(value)
            try:
                read_amount("1 %s" % unit)
                out.append((nuclide, "%r %s" % (number, unit)))
            except InputError:
                # mol or atoms: grams through the nuclide's atomic mass.
                per_gram = decay_energy.convert(1.0, "mass", unit, nuclide)[0]
                out.append((nuclide, "%r g" % (number / per_gram)))
        else:
            out.append(item)
    return out


def _quantity_of_unit(unit):
    """"activity" or "mass" for a unit of either ("kBq", "mCi", "mg", "mol", "atoms")."""
    for quantity in ("activity", "mass"):
        try:
            decay_energy.convert(1.0, quantity, unit, "H-3")
            return quantity
        except InputError:
            continue
    raise InputError("%r is neither an activity unit (Bq, kBq, Ci, ...) nor a mass unit (g, mg, mol, atoms)"
                     % (unit,))


def _time_in_seconds(time, unit, what):
    """A time: seconds, a string with its unit ("5.27 y"), or a number with ``unit`` beside it."""
    if unit is None:
        seconds = to_base(time, "time", what)
    elif isinstance(time, str):
        raise InputError("%s: give the unit once, in the text (%r) or beside a number (5.27, 'y'), not both"
                         % (what, time))
    else:
        factor, _shown = unit_factor(unit, "time", "time unit")
        seconds = to_base(time, "time", what) * factor
    if not (seconds >= 0 and math.isfinite(seconds)):
        raise InputError("%s must be 0 or more, not %r%s" % (what, time, "" if unit is None else " " + str(unit)))
    return seconds


def _is_bare(value):
    """True for an amount written without a unit (a number, or "1e9")."""
    return not isinstance(value, str) or not _UNIT_AFTER_NUMBER.match(value).group(1)


_UNIT_AFTER_NUMBER = re.compile(r"^\s*[-+]?[0-9.]*(?:[eE][-+]?[0-9]+)?\s*(.*?)\s*$")


def _typed_unit(value, is_activity):
    """(is_activity, base units per unit, the unit's spelling) of an amount as typed: "1 GBq" -> GBq."""
    unit = "" if not isinstance(value, str) else _UNIT_AFTER_NUMBER.match(value).group(1)
    if not unit:
        return (True, 1.0, "Bq") if is_activity else (False, 1.0, "g")
    try:
        factor, shown = unit_factor(unit, "activity" if is_activity else "mass", "unit")
    except InputError:
        return (True, 1.0, "Bq") if is_activity else (False, 1.0, "g")
    return is_activity, factor, shown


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
def decay(inventory, end, points=11, start=0.0, quantity="activity", unit=None, equilibrium=False):
    """Decays a mixture and returns its table over time.

    ``inventory``: {nuclide: amount} (or a list of (nuclide, amount) pairs, or
    an :class:`Inventory`), the amounts of the parents at time 0: a bare
    number is an activity in Bq; a string with a unit is an activity ("1 GBq",
    "10 mCi") or a mass ("2 mg"; a mass always needs its unit); each parent
    brings its whole chain.
    ``end``: last time point, s or a string ("10 y"). ``points``: number of
    time points (1..1000). ``start``: 0 for a linear grid from 0 to ``end``;
    a positive start gives 0, then points spaced geometrically from ``start``
    to ``end``. ``quantity``: "activity" (Bq, the default), "mass" (g),
    "dose" (Sv/h at 1 m), "toxicity" (Sv), "heat" (W, from the evaluated
    mean energies per decay) or "decays" (the number of decays from time 0
    to each time point, the exact integral of the activity). ``unit``: the
    table in another unit ("mCi", "dpm", "mol", "atoms", "kW", "uSv/h" ...).
    ``equilibrium``: each parent starts with its short-lived descendants in
    equilibrium (the rule of the dose rate's daughters; Cs-137 brings
    Ba-137m), which then decay as parents of their own; a descendant that is
    itself listed keeps its own amount.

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
    words). The library's decay store is empty before and after;
    :func:`radphys.spectrum` gives the photons of this mixture at the last
    time point (``spectrum(result)``, or ``spectrum()`` for the last decay()).
    """
    try:
        mode, _unit = QUANTITIES[quantity]
    except KeyError:
        raise InputError("quantity must be one of %s, not %r" % (", ".join(QUANTITIES), quantity)) from None
    end_s, points, start_s = _grid(end, points, start)
    parents = _parents(inventory)
    if equilibrium:
        parents = decay_energy.equilibrium_start(parents)
    table = _reused_table()
    try:
        count = fill_decay_store(parents, start_s, end_s, points, mode, quantity, table)
    finally:
        function("RESETMEM")()  # nothing stays behind for another call to read
    times = _arrays.column_from_buffer(table, TABLE_COLUMNS, points, 0)
    codes = [int(round(table[c])) for c in range(1, count + 1)]
    values = _arrays.matrix_from_buffer(table, TABLE_COLUMNS, points, count)
    if quantity == "heat":
        result = DecayResult(times, codes, values, "activity").heat()
    elif quantity == "decays":
        rows = decay_energy.cumulative_rows(parents, list(times), codes)
        result = DecayResult(times, codes, decay_energy.matrix(rows), "decays")
    else:
        result = DecayResult(times, codes, values, quantity)
    if unit is not None:
        result = result.in_unit(unit)
    result.time_unit = _unit_of_end(end)
    result._mixture = _last.mixture = (tuple(parents), start_s, end_s, points)
    return result


def cumulative_decays(inventory, end, points=11, start=0.0, unit=None, equilibrium=False):
    """The number of decays of every nuclide from time 0 to each time point (a :class:`DecayResult`).

    The exact integral of the Bateman solution, not a sum over the grid, so
    one point at a late time is as accurate as many. Arguments as :func:`decay`.
    For an interval from t1 to t2 see :meth:`Inventory.decays_between`.
    """
    return decay(inventory, end, points, start, "decays", unit, equilibrium)


def _unit_of_end(end):
    """The time unit ``end`` was written in ("100 y" -> "y"), "s" for a number."""
    if isinstance(end, str):
        unit = _UNIT_AFTER_NUMBER.match(end).group(1)
        if unit:
            try:
                return unit_factor(unit, "time", "time unit")[1]
            except InputError:
                pass
    return "s"


# The mixture and grid of the last decay() call, for radphys.spectrum()
# without arguments. Only decay() sets it (Inventory.decay does not). One per
# thread: two threads alternating decay() and spectrum() each get the
# spectrum of their own decay (passing the result, spectrum(result), needs
# no remembered state at all).
_last = threading.local()


def last_mixture():
    """The mixture of this thread's last decay() call, or None."""
    return getattr(_last, "mixture", None)


# One decay table per thread, kept from call to call: a fresh one is 2.4 MB
# of memory that the system must map and clear each time, which costs more
# than a short decay itself. A successful DECAY writes every cell of the rows
# and columns it reports (row 0 and column 0 included), and only those are
# read; fill_decay_store clears row 0 before each call, so that a failed call
# is still told by its missing codes.
_tables = threading.local()


def _reused_table():
    """This thread's decay table (its cells beyond what DECAY writes are stale)."""
    table = getattr(_tables, "table", None)
    if table is None:
        table = _tables.table = (ctypes.c_double * (TABLE_ROWS * TABLE_COLUMNS))()
    return table


def fill_decay_store(parents, start_s, end_s, points, mode=2, quantity="activity", table=None):
    """Clears the library's decay store and decays ``parents`` [(Nuclide, g)] into it on one grid.

    Returns DECAY's column count; ``table`` (TABLE_ROWS x TABLE_COLUMNS
    doubles) receives the last call's table. The caller holds the library
    lock and clears the store when done with it.
    """
    if table is None:
        table = (ctypes.c_double * (TABLE_ROWS * TABLE_COLUMNS))()
    run = function("DECAY")
    function("RESETMEM")()
    count = 0
    for parent, grams in parents:
        # A failed call writes nothing: no code tells a status.
        ctypes.memset(ctypes.byref(table, ctypes.sizeof(ctypes.c_double)), 0,
                      (TABLE_COLUMNS - 1) * ctypes.sizeof(ctypes.c_double))
        count = run(table, parent.z, parent.a, parent.i, grams, start_s, end_s, points, mode)
        if count < 0 or (count in _STATUSES and table[count] == 0.0):
            raise ExportError("DECAY", count, "decaying %s" % parent.name,
                              _host.decay_failure_text(count, parent, grams))
        if count > 0 and table[1] == 0.0:
            # Columns counted but no codes written: the library leaves the
            # table empty for an output mode it does not know.
            raise RadphysError("DECAY returned %d columns but wrote no table: this library "
                               "has no output mode %d (%s)" % (count, mode, quantity))
    return count


@locked
def reset_decay_store():
    """Clears the library's decay store and forgets its time grid (RESETMEM)."""
    function("RESETMEM")()


class Inventory:
    """Amounts of nuclides, decayed as a whole.

    >>> inv = Inventory({"Cs-137": "1 GBq", "Co-60": "10 mCi"})
    >>> later = inv.decay("10 y")
    >>> later.activities()          # {"Cs-137": Bq, "Ba-137m": Bq, ...}

    Amounts: a bare number is an activity in Bq (``{"Co-60": 1e9}`` is 1 GBq);
    strings carry a unit, an activity ("1 GBq", "10 mCi") or a mass ("2 mg",
    always with its unit). An Inventory does not change: :meth:`decay`
    returns a new one holding every descendant present at that time. Masses
    are what the library's decay gives for each member. It prints in the
    unit its first amount was given in (GBq for "1 GBq", g for "2 g").
    """

    def __init__(self, contents=None, unit=None):
        self._grams = {}
        self._units = {}
        if contents and unit is not None:
            contents = _with_unit(contents, unit)
        if contents:
            for n, grams in _parents(contents, self._units):
                self._grams[n] = finite_result(self._grams.get(n, 0.0) + grams, "the mass of %s" % n.name)

    @classmethod
    def _of(cls, grams, units=None):
        inventory = cls()
        inventory._grams = dict(grams)
        inventory._units = dict(units or {})
        return inventory

    @property
    def nuclides(self):
        """The names of the nuclides held, in order."""
        return [n.name for n in self._grams]

    def masses(self, unit=None):
        """{name: g}, or in ``unit`` ("mg", "kg", "mol", "atoms": ``masses('mg')``)."""
        if unit is None:
            return {n.name: g for n, g in self._grams.items()}
        return {n.name: decay_energy.convert(g, "mass", unit, n)[0] for n, g in self._grams.items()}

    @locked
    def activities(self, unit=None):
        """{name: Bq}: the activity of each nuclide (0 for stable ones); in ``unit``
        with one ("kBq", "mCi", "dpm": ``activities('kBq')``)."""
        fn = function("GETBEQ")
        bq = {n.name: fn(n.z, n.a, n.i, g) for n, g in self._grams.items()}
        if unit is None:
            return bq
        factor = decay_energy.convert(1.0, "activity", unit, "H-3")[0]
        return {name: value * factor for name, value in bq.items()}

    def activity(self, unit=None):
        """The total activity in Bq (or in ``unit``)."""
        return finite_result(sum(self.activities(unit).values()), "the inventory's total activity")

    @locked
    def dose_rate(self):
        """Dose rate in Sv/h at 1 m from an unshielded point source of the whole inventory (GETSV per nuclide)."""
        fn = function("GETSV")
        return finite_result(sum(fn(n.z, n.a, n.i, bq) for n, bq in
                                 zip(self._grams, self.activities().values()) if bq > 0),
                             "the inventory's dose rate")

    @locked
    def decay(self, time, unit=None):
        """The inventory after ``time``: a new Inventory.

        ``time`` is s, a string with its unit ("5.27 y"), or a number with the
        unit beside it (``decay(5.27, "y")``).
        """
        seconds = _time_in_seconds(time, unit, "the decay time")
        if not (seconds >= 0 and math.isfinite(seconds)):
            raise InputError("the decay time must be 0 or more, not %r" % (time,))
        if seconds == 0 or not self._grams:
            return Inventory._of(self._grams, self._units)
        table = (ctypes.c_double * (TABLE_ROWS * TABLE_COLUMNS))()
        try:
            count = fill_decay_store(list(self._grams.items()), 0.0, seconds, 1, 1, "mass", table)
        finally:
            function("RESETMEM")()
        codes = [int(round(table[c])) for c in range(1, count + 1)]
        last = [table[TABLE_COLUMNS + c] for c in range(1, count + 1)]
        return Inventory._of({Nuclide.from_code(code): last[c] for c, code in enumerate(codes)
                              if last[c] > 0}, self._units)

    def decay_table(self, end, points=11, start=0.0, quantity="activity", unit=None, equilibrium=False):
        """The inventory decayed over a time grid, as :func:`decay` (a :class:`DecayResult`)."""
        return decay(self, end, points, start, quantity, unit, equilibrium)

    def with_equilibrium(self):
        """A new Inventory: each nuclide with its short-lived descendants in equilibrium added
        (Cs-137 brings Ba-137m; the rule of the dose rate's daughters). A descendant held
        already keeps its own amount. Then ``.dose_rate()``, ``.spectrum()``, ``.heat()``
        describe the source as it is once its daughters have grown in."""
        grams = {}
        for n, g in decay_energy.equilibrium_start(list(self._grams.items())):
            grams[n] = grams.get(n, 0.0) + g
        return Inventory._of(grams)

    def decays_between(self, t1, t2):
        """{name: decays} of every nuclide between times ``t1`` and ``t2`` (s or strings, t1 <= t2).

        The inventory is decayed to t1 and the decays from there to t2 are the
        exact integral: no difference of two large counts.
        """
        s1, s2 = to_base(t1, "time", "t1"), to_base(t2, "time", "t2")
        if not (0 <= s1 <= s2 and math.isfinite(s2)):
            raise InputError("the interval must have 0 <= t1 <= t2, not %r .. %r" % (t1, t2))
        start = self.decay(s1)
        if s2 == s1 or not start._grams:
            return {name: 0.0 for name in start.nuclides}
        result = cumulative_decays(start, s2 - s1, points=1)
        function("RESETMEM")()
        return {name: result.table[-1][j] for j, name in enumerate(result.nuclides)}

    def heat(self):
        """The decay heat of the inventory as it is, W: {"alpha", "beta", "gamma", "total"}.

        Warns when a nuclide's short-lived descendants are short of
        equilibrium (Sr-90 alone: 1.16 W per kCi, with its Y-90 6.69 W):
        :meth:`with_equilibrium` starts with them."""
        _warn_daughters_short(self, "heat")
        out = {c: 0.0 for c in decay_energy.COMPONENTS}
        for name, bq in self.activities().items():
            e = decay_energy.decay_energy(name)
            for c in decay_energy.COMPONENTS:
                out[c] += bq * e[c] * decay_energy.JOULE_PER_EV
        out["total"] = sum(out[c] for c in decay_energy.COMPONENTS)
        return out

    def spectrum(self, kind="all"):
        """The photon spectrum of the inventory as it is: a :class:`radphys.LineList`, energies descending.

        Each nuclide's lines weighted by its share of the activity, equal
        energies merged; any size (no work-list limit). ``kind``: "all" or
        "gamma".
        """
        from .photons import LineList
        if kind not in ("all", "gamma"):
            raise InputError("kind must be 'all' or 'gamma', not %r" % (kind,))
        _warn_daughters_short(self, "spectrum")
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

    def __mul__(self, factor):
        """The inventory with every amount times ``factor`` (a positive number): ``inv * 2``."""
        if isinstance(factor, bool) or not isinstance(factor, numbers.Real):
            return NotImplemented
        if not (math.isfinite(factor) and factor > 0):
            raise InputError("an inventory is scaled by a positive finite number, not %r" % (factor,))
        return Inventory._of({n: finite_result(g * factor, "the mass of %s" % n.name) for n, g in self._grams.items()},
                             self._units)

    __rmul__ = __mul__

    def __truediv__(self, divisor):
        """The inventory with every amount divided by ``divisor`` (a positive number)."""
        if isinstance(divisor, bool) or not isinstance(divisor, numbers.Real):
            return NotImplemented
        if not (math.isfinite(divisor) and divisor > 0):
            raise InputError("an inventory is divided by a positive finite number, not %r" % (divisor,))
        return self * (1.0 / divisor)

    def plot(self, xmax, xunits=None, xscale="linear", yscale="log", yunits="Bq", display="all", npoints=51,
             ax=None, xmin=0.0):
        """Plots the decay of this inventory from 0 to ``xmax`` and returns the Axes.

        ``xmax`` (s, or with ``xunits``: ``plot(100, "y")``, or a string "100 y");
        ``xscale`` "linear" or "log" (then ``npoints`` times spaced
        geometrically from ``xmin``, or from ``xmax``/1e4 when ``xmin`` is 0);
        ``yscale`` "log" or "linear"; ``yunits`` an activity ("Bq", "kBq",
        "Ci") or a mass unit ("g", "mg", "mol", "atoms"); ``display`` "all"
        (every radioactive member) or a list of nuclides. Needs matplotlib.
        """
        end = _time_in_seconds(xmax, xunits, "xmax")
        shown_unit = xunits if xunits is not None else _unit_of_end(xmax)
        if xscale not in ("linear", "log") or yscale not in ("linear", "log"):
            raise InputError("xscale and yscale are 'linear' or 'log', not %r, %r" % (xscale, yscale))
        start = 0.0
        if xscale == "log":
            start = _time_in_seconds(xmin, xunits, "xmin") or end * 1e-4
        quantity = _quantity_of_unit(yunits)
        result = self.decay_table(end, points=npoints, start=start, quantity=quantity,
                                  unit=None if yunits == QUANTITIES[quantity][1] else yunits)
        nuclides = None if display == "all" else ([display] if isinstance(display, str) else list(display))
        return result.plot(ax=ax, time_unit=shown_unit, log=yscale == "log", nuclides=nuclides)

    def __add__(self, other):
        if not isinstance(other, Inventory):
            return NotImplemented
        grams = dict(self._grams)
        for n, g in other._grams.items():
            grams[n] = grams.get(n, 0.0) + g
        return Inventory._of(grams, {**other._units, **self._units})

    @classmethod
    def from_csv(cls, path):
        """The inventory in a CSV file: one nuclide per row with its amount and unit
        ("Cs-137,1,GBq", "Co-60,10 mCi", "U-238,1,mol"; a bare amount is Bq), read by
        the reader of ``radphys decay --from``. A nuclide listed twice adds up.
        Raises InputError naming the file and line of a row that cannot be read."""
        from .inventory_files import read_csv
        grams, units = {}, {}
        for n, g, unit, bare in read_csv(path):
            grams[n] = finite_result(grams.get(n, 0.0) + g, "the mass of %s" % n.name)
            if bare:
                _note_bare_amount(n.name, "%r" % g)
            if n not in units:
                try:
                    is_activity = read_amount("1 %s" % unit)[1]
                    units[n] = _typed_unit("1 %s" % unit, is_activity)
                except InputError:  # mol, atoms: shown as a mass
                    units[n] = (False, 1.0, "g")
        return cls._of(grams, units)

    def to_csv(self, path, unit=None):
        """Writes the inventory to a CSV file with a header row, one "nuclide,amount,unit"
        row per nuclide in full precision (what :meth:`from_csv` and ``radphys decay
        --from`` read back): radioactive members in Bq, stable ones in g by default;
        ``unit`` "Bq", "g", "mol", "mmol", "umol", "nmol" or "atoms". Returns the path."""
        from .inventory_files import write_csv
        return write_csv(self, path, unit)

    def __len__(self):
        return len(self._grams)

    def __contains__(self, nuclide):
        return parse_nuclide(nuclide) in self._grams

    def __repr__(self):
        if not self._grams:
            return "Inventory({})"
        # In the unit the amounts were given in: the first one typed.
        is_activity, factor, unit = next(iter(self._units.values()), (False, 1.0, "g"))
        values = self.activities() if is_activity else self.masses()
        masses = self.masses()
        shown = ", ".join("%r: '%.4g %s'" % (name, values[name] / factor, unit) if values[name] > 0 or not is_activity
                          else "%r: '%.4g g'" % (name, masses[name])  # a stable member: its mass
                          for name in list(values)[:8])
        return "Inventory({%s%s})" % (shown, ", ..." if len(self._grams) > 8 else "")


def _warn_daughters_short(inventory, what):
    """Warns when descendants in equilibrium (the dose rate's rule) of the
    inventory's nuclides are below 90 % of their equilibrium activity: a
    parent alone at time 0 is seldom the source in hand, and its heat or
    spectrum leaves out what they add."""
    members = [(n, bq) for n, bq in zip(inventory._grams, inventory.activities().values()) if bq > 0]
    if not members:
        return
    short = _host.daughters_short(members)
    if not short:
        return
    from .nuclides import nuclide_name
    told = ["%s holds %.3g %% of its equilibrium with %s" % (nuclide_name(*daughter), 100.0 * present / equilibrium,
                                                             parent.name if parent else "its parent")
            for parent, daughter, equilibrium, present in short if equilibrium > 0]
    if told:
        warnings.warn("this %s leaves out daughters short of equilibrium: %s; Inventory.with_equilibrium() "
                      "starts with them in equilibrium" % (what, "; ".join(told)), UserWarning,
                      stacklevel=_caller_level())
