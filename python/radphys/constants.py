"""Constants of one nuclide: half-life, activity of a mass, mass of an activity, toxicity."""

from ._library import function, locked
from .errors import InputError, NuclideNotFoundError, check_double
from .nuclides import parse_nuclide
from .quantities import to_base


def known_nuclide(nuclide, export="HALFLIFE"):
    """The :class:`Nuclide` of ``nuclide``, raising NuclideNotFoundError when the data set lacks it."""
    n = parse_nuclide(nuclide)
    if function("HALFLIFE")(n.z, n.a, n.i) < 0:
        raise NuclideNotFoundError(export, "%s (Z %d, A %d, I %d)" % (n.name, n.z, n.a, n.i))
    return n


@locked
def half_life(nuclide):
    """Half-life in s (0.0 for a stable nuclide).

    ``nuclide`` is a name ("Co-60", "Tc-99m") or (Z, A, I). Raises
    NuclideNotFoundError for a nuclide not in the data set.
    """
    n = known_nuclide(nuclide)
    return function("HALFLIFE")(n.z, n.a, n.i)


def _amount(value, dimension, what):
    amount = to_base(value, dimension, what)
    if not amount >= 0:
        raise InputError("%s must be a finite amount of 0 or more, not %r" % (what, value))
    return amount


@locked
def activity(nuclide, grams):
    """Activity in Bq of a mass of the nuclide (0.0 for a stable one).

    ``grams``: g, or a string with a unit ("2 mg"). Raises InputError for a
    negative mass, NuclideNotFoundError for a nuclide not in the data set.
    """
    n = known_nuclide(nuclide, "GETBEQ")
    return check_double("GETBEQ", function("GETBEQ")(n.z, n.a, n.i, _amount(grams, "mass", "the mass")), n.name)


@locked
def mass(nuclide, becquerel):
    """Mass in g of the nuclide that has an activity (0.0 for a stable one).

    ``becquerel``: Bq, or a string with a unit ("1 GBq", "10 mCi").
    """
    n = known_nuclide(nuclide, "GETMASS")
    return check_double("GETMASS", function("GETMASS")(n.z, n.a, n.i, _amount(becquerel, "activity", "the activity")),
                        n.name)


@locked
def toxicity(nuclide, grams):
    """Committed effective dose in Sv of ingesting a mass of the nuclide.

    The activity times the ICRP worker ingestion dose coefficient; 0.0 for a
    stable nuclide or one without a coefficient. ``grams`` as for :func:`activity`.
    """
    n = known_nuclide(nuclide, "GETTOXIC")
    return check_double("GETTOXIC", function("GETTOXIC")(n.z, n.a, n.i, _amount(grams, "mass", "the mass")), n.name)
