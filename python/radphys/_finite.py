"""The package's one rule for numbers: every result is a finite number in range, or a RadphysError.

Three guards, each in one place:

* :func:`finite_number` reads every number a caller passes (through
  ``quantities.to_base`` and ``quantities.amount``): NaN, infinities, numbers
  too large for a double and non-numbers are refused before they reach the
  library.
* :func:`export_result_check` is attached by ``_library`` to every export
  that returns a double: an infinity, a NaN or the code -18 ("the result would
  leave the range of doubles") raises ExportError at the call itself, so no
  caller can pass one on as a number. The other codes (-2 for an absent
  nuclide, ...) are left to the callers, which turn them into the matching
  error (NuclideNotFoundError, ...). ``radphys.raw`` keeps the codes as numbers.
* :func:`finite_result` checks what the package works out itself from
  finite results (a sum of activities that overflows).
"""

import math
import operator
import numbers

from .errors import ExportError, InputError

#: The code every double export uses for a result beyond the range of doubles.
OUT_OF_RANGE_CODE = -18.0


def finite_number(value, what, error=InputError):
    """``value`` as a finite float; ``error`` for anything else (NaN, inf, 1e400 as an int, a bool, a string)."""
    if isinstance(value, bool) or not isinstance(value, numbers.Real):
        raise error("%s: expected a number, not %r" % (what, value))
    try:
        number = float(value)
    except (OverflowError, ValueError, TypeError):
        raise error("%s: %r is beyond the range of numbers" % (what, value)) from None
    if not math.isfinite(number):
        raise error("%s: must be a finite number, not %r" % (what, value))
    return number


def finite_result(value, what):
    """``value`` when finite; InputError saying that ``what`` leaves the range of numbers otherwise."""
    if not math.isfinite(value):
        raise InputError("%s leaves the range of numbers (beyond 1.8e308): bring the inputs into a "
                         "physical range" % what)
    return value


def export_result_check(export):
    """A ctypes ``errcheck`` for the double export ``export`` (see the module's text)."""
    def check(result, _function, arguments):
        if result == OUT_OF_RANGE_CODE:
            raise ExportError(export, -18, "%s%r" % (export, tuple(arguments)))
        if not math.isfinite(result):
            raise ExportError(export, result, "%s%r" % (export, tuple(arguments)),
                              "the library returned %r, which is no result" % result)
        return result
    return check


#: The range of the C interface's 32-bit integers.
INT32_MIN, INT32_MAX = -2**31, 2**31 - 1


def whole_number(value, what, low=INT32_MIN, high=INT32_MAX, error=InputError):
    """``value`` as a Python int from ``low`` to ``high``, checked before it
    reaches C: ctypes would wrap 2**32 into 0 and 2**64 + 5 into 5, and
    ``int()`` would cut 1.9 to 1. An int (or anything with ``__index__``,
    numpy's integers) or a float with no fraction is taken; a bool, a
    fraction, NaN, a string or a number outside the range is refused."""
    if isinstance(value, bool):
        raise error("%s must be a whole number, not %r" % (what, value))
    try:
        number = operator.index(value)
    except TypeError:
        if not (isinstance(value, numbers.Real) and math.isfinite(value) and float(value).is_integer()):
            raise error("%s must be a whole number, not %r" % (what, value)) from None
        number = int(value)
    if not low <= number <= high:
        raise error("%s must lie from %d to %d, not %r" % (what, low, high, value))
    return number
