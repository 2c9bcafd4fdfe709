"""Quantities as numbers in the package's base units or as strings with units.

Every argument that is a physical quantity takes either a number in the
documented base unit (s, eV, cm, Bq, g, Sv/h) or a string with a unit:
``"10 y"``, ``"1.25 MeV"``, ``"30cm"``, ``"1 GBq"``, ``"10 µCi"``. The strings
are read by the same parser as the ``radphys`` command's arguments, so the
same spellings work in both: SI prefixes in any case where that is
unambiguous ("keV", "KeV", "kev"), "µ" or "u" for micro, y/yr/a for the Julian
year, wk, d, h, min, s, ms, us, ns. A bare energy string ("1250") is refused
because its unit would be a guess.
"""

import numbers

from . import _host
from ._finite import finite_number
from .errors import UnitError

#: dimension -> base unit
BASE_UNITS = {
    "time": "s", "energy": "eV", "length": "cm", "activity": "Bq", "mass": "g",
    "dose": "Sv", "absorbed dose": "Gy", "exposure": "R",
    "dose rate": "Sv/h", "absorbed dose rate": "Gy/h", "exposure rate": "R/h",
}


def to_base(value, dimension, what=None):
    """``value`` in the base unit of ``dimension``: a number as it stands, a string read with its unit.

    Raises UnitError for a string that cannot be read, or for anything else.
    """
    if dimension not in BASE_UNITS:
        raise ValueError("no dimension %r (use one of %s)" % (dimension, ", ".join(BASE_UNITS)))
    what = what or dimension
    if isinstance(value, str):
        return _host.parse_quantity(value, dimension, what)
    if isinstance(value, numbers.Real) and not isinstance(value, bool):
        return finite_number(value, what, UnitError)
    raise UnitError("%s: expected a number in %s or a string with a unit, not %r"
                    % (what, BASE_UNITS[dimension], value))


def unit_factor(unit, dimension, what=None):
    """(base units per ``unit``, its usual spelling): ``unit_factor("yr", "time")`` is (31557600.0, "y")."""
    return _host.parse_unit(unit, dimension, what or dimension)


def amount(value, what="amount"):
    """(value, is_activity) of an amount of a nuclide.

    A bare number (``1e9``, or the string ``"1e9"``) is an activity in Bq, as
    everywhere in radphys; a mass is always written with its unit ("2 mg",
    "1 g"); an activity may be too ("1 GBq", "10 mCi").
    """
    if isinstance(value, str):
        return _host.parse_amount(value, what)
    if isinstance(value, numbers.Real) and not isinstance(value, bool):
        return finite_number(value, what, UnitError), True
    raise UnitError("%s: expected Bq or a string such as '1 GBq' or '2 mg', not %r" % (what, value))
