"""Constants of one nuclide: half-life, activity of a mass, mass of an activity, toxicity."""

from ._library import function
from .errors import ExportError
from .nuclides import parse_nuclide


def _identity(nuclide):
    n = parse_nuclide(nuclide)
    return n, "%s = Z %d, A %d, I %d" % (n.name, n.z, n.a, n.i)


def half_life(nuclide):
    """Half-life in s (0.0 for a stable nuclide).

    ``nuclide`` is a name ("Co-60", "Tc-99m") or (Z, A, I). Raises ExportError
    (code -2) for an identity out of range or a nuclide not in the data set.
    """
    n, context = _identity(nuclide)
    result = function("HALFLIFE")(n.z, n.a, n.i)
    if result == -2.0:
        raise ExportError("HALFLIFE", -2, context)
    return result


def _per_amount(export, nuclide, amount):
    n, context = _identity(nuclide)
    result = function(export)(n.z, n.a, n.i, float(amount))
    # A negative amount gives a negative result, so -2 is a failure only when
    # the identity itself is refused.
    if result == -2.0 and function("HALFLIFE")(n.z, n.a, n.i) == -2.0:
        raise ExportError(export, -2, context)
    return result


def activity(nuclide, grams):
    """Activity in Bq of ``grams`` g of the nuclide (0.0 for a stable one)."""
    return _per_amount("GETBEQ", nuclide, grams)


def mass(nuclide, becquerel):
    """Mass in g of the nuclide that has an activity of ``becquerel`` Bq (0.0 for a stable one)."""
    return _per_amount("GETMASS", nuclide, becquerel)


def toxicity(nuclide, grams):
    """Committed effective dose in Sv of ingesting ``grams`` g of the nuclide.

    The activity times the ICRP worker ingestion dose coefficient; 0.0 for a
    stable nuclide or one without a coefficient.
    """
    return _per_amount("GETTOXIC", nuclide, grams)
