"""Exceptions of the radphys package and the meaning of every export's codes.

Every error the package raises is a :class:`RadphysError`; no function
returns a sentinel value for a failure. The hierarchy:

``RadphysError``
    ``InputError`` (also a ValueError): an argument that cannot be used, said
    in plain words -- ``NuclideNameError`` (a name that cannot be read),
    ``MaterialError`` (an unknown material, fractions that do not add up to
    1), ``UnitError`` (a quantity or unit that cannot be read).
    ``ExportError``: the library reported a failure; ``export``, ``code`` and
    ``meaning`` say which -- ``NuclideNotFoundError`` (also a LookupError): a
    well-formed nuclide that is not in the data set.
    ``LibraryNotFoundError`` (also an OSError), ``MissingExportError`` (also
    an AttributeError): the library cannot be loaded, or lacks an export.

The library reports failures as negative results of the export's own type
(and DECAY also as the positive statuses 12, 93 and 98). The tables below
give each code's meaning (the same as in include/radphys.h); the test
interface_python checks each export's codes against the interface list,
src/interface/interface.txt.
"""

_IDENTITY = "nuclide identity out of range (Z 1..110, A 1..270, I 0..2)"
_IDENTITY_OR_ABSENT = _IDENTITY + " or nuclide not in the data set"
_COEFFICIENT_ENERGY = "energy not positive or above 20 MeV"
_COEFFICIENT_ROW = "coefficient row outside 1..154, or an empty row (93..119)"
_BELOW_ROW = "energy below the coefficient row's first point (1 keV)"
_OUT_OF_RANGE = "the result would leave the range of doubles (amounts or weights near 1e308)"

#: export -> {code: meaning}
CODES = {
    "HALFLIFE": {-2: _IDENTITY_OR_ABSENT},
    "GETBEQ": {-18: _OUT_OF_RANGE, -2: _IDENTITY_OR_ABSENT},
    "GETMASS": {-18: _OUT_OF_RANGE, -2: _IDENTITY_OR_ABSENT},
    "GETTOXIC": {-18: _OUT_OF_RANGE, -2: _IDENTITY_OR_ABSENT},
    "DECAY": {-18: _OUT_OF_RANGE, 
        -2: _IDENTITY,
        -3: "amount not a positive finite number, or the store's total would exceed 1e300 g",
        -4: "remembered number of time points below 1 or above 1000",
        -5: "remembered start/end times inconsistent (start after end, or negative)",
        -6: "time grid or mode differs from the remembered one (decay store cleared)",
        -8: "mass balance failed: part of the mass left the table (an amount at or below 1e-25 g, a fission "
            "share, a chain member with Z of 100 or more, or more than 98 nuclides for one parent)",
        -15: "the mixture would need more than 300 result columns (nothing changed)",
        93: "the chain needs more than 300 decay paths or 100 generations",
        98: "the parent or a daughter is absent from the data set",
    },
    "RESETMEM": {},
    "GETGAMMA": {-18: _OUT_OF_RANGE, 
        -2: _IDENTITY_OR_ABSENT + ", or (0, 0, 0) with an empty decay store",
        -16: "the inventory spectrum has more than 999 lines",
    },
    "GETXRAYS": {-2: _IDENTITY_OR_ABSENT},
    "GETPHOTONS": {-18: _OUT_OF_RANGE, 
        -2: _IDENTITY_OR_ABSENT + ", or (0, 0, 0) with an empty decay store",
        -16: "the inventory spectrum has more than 999 lines",
    },
    "GETDOSE": {-2: _IDENTITY_OR_ABSENT, -7: "negative intermediate result"},
    "GETSV": {-18: _OUT_OF_RANGE, -2: _IDENTITY, -7: "negative activity"},
    "GETMCNPWT": {-2: _IDENTITY, -7: "negative sum of yields"},
    "GETELEM_ATTEN": {-9: _COEFFICIENT_ENERGY, -2: _COEFFICIENT_ROW, -10: _BELOW_ROW},
    "GETELEM_ATTEN_ENG": {-9: _COEFFICIENT_ENERGY, -2: _COEFFICIENT_ROW, -10: _BELOW_ROW},
    "GETMAT_ATTEN": {-18: _OUT_OF_RANGE, 
        -9: "first energy not positive, more than 100 entries, or an energy above 20 MeV",
        -2: _COEFFICIENT_ROW, -10: _BELOW_ROW},
    "GETMAT_ATTEN_ENG": {-18: _OUT_OF_RANGE, 
        -9: "first energy not positive, more than 100 entries, or an energy above 20 MeV",
        -2: _COEFFICIENT_ROW, -10: _BELOW_ROW},
    "GETABSORB": {-9: _COEFFICIENT_ENERGY},
    "GETEXPOSURE": {-9: _COEFFICIENT_ENERGY},
    "LOAD_SHIELD": {-11: "density not positive (nothing stored)",
                    -12: "100 or more shield components"},
    "PHOTONATTEN": {-18: _OUT_OF_RANGE, -9: _COEFFICIENT_ENERGY, -11: "no shield loaded",
                    -2: "a shield component's " + _COEFFICIENT_ROW, -10: _BELOW_ROW},
    "PHOTONENGABS": {-18: _OUT_OF_RANGE, -9: _COEFFICIENT_ENERGY, -13: "no shield loaded",
                     -2: "a shield component's " + _COEFFICIENT_ROW, -10: _BELOW_ROW},
    "GETMFP": {-18: _OUT_OF_RANGE, -9: _COEFFICIENT_ENERGY, -11: "no shield loaded",
               -2: "a shield component's " + _COEFFICIENT_ROW, -10: _BELOW_ROW},
    "GETATTEN": {-18: _OUT_OF_RANGE, -13: "no shield loaded",
                 -2: _IDENTITY + ", or a shield component's " + _COEFFICIENT_ROW,
                 -9: "a line energy above 20 MeV",
                 -10: "a line below 1 keV (raise the energy cut-off to exclude it)"},
    "LOAD_BUILDUPT": {-11: "a table dimension above 500", -12: "a table dimension below 3",
                      -13: "a build-up factor not positive"},
    "GETBUILDUP": {-14: "no build-up table loaded, or an interpolated ln B above 700 or not computable",
                   -10: "depth negative or beyond the table's largest depth",
                   -13: "energy not positive or below the first tabulated energy"},
    "GETIDXTAB": {-2: "pending-range stack (499 pairs) exhausted"},
    "LISTCONSOL": {},
    "LOAD_TAYLORS": {-17: "slot outside 0..100, or entry count 500 or more or not a number (nothing stored)"},
    "SETENERGYMIN": {},
    "GETENERGYMIN": {},
    "GETVERSION": {},
}


def meaning(export, code):
    """The meaning of ``code`` returned by ``export``, or None if it is no code of it."""
    return CODES.get(export, {}).get(code)


class RadphysError(Exception):
    """Base class of every error raised by the radphys package."""


class LibraryNotFoundError(RadphysError, OSError):
    """libradphys.so could not be found or loaded."""


class MissingExportError(RadphysError, AttributeError):
    """The loaded library lacks an export (an older or partial build)."""

    def __init__(self, export, path):
        self.export = export
        self.path = path
        super().__init__("libradphys.so at %s has no export %s" % (path, export))


class InputError(RadphysError, ValueError):
    """An argument that cannot be used: a negative amount, a time grid that
    ends before it starts, a thickness below 0, and the like."""


class NuclideNameError(InputError):
    """A nuclide name or (Z, A, I) that cannot be read, or an ambiguous one ("Hf-178m")."""


class MaterialError(InputError):
    """A material name or coefficient row that is not known, or mass fractions that do not add up to 1."""


class UnitError(InputError):
    """A quantity or unit that cannot be read ("10 yrs", "1250" for an energy)."""


class ExportError(RadphysError):
    """The library reported a failure.

    The message says what failed in words, the export and its code last.
    Attributes: ``export`` (its name, e.g. "DECAY"), ``code`` (the number it
    returned), ``meaning`` (what that code means for that export) and
    ``context`` (what was asked, as text).
    """

    def __init__(self, export, code, context="", explanation=None):
        self.export = export
        self.code = code
        self.meaning = meaning(export, code) or "unknown code"
        self.context = context
        text = explanation or self.meaning
        if context:
            text = "%s: %s" % (context, text)
        super().__init__("%s (%s code %s)" % (text, export, _format_code(code)))


class NuclideNotFoundError(ExportError, LookupError):
    """A well-formed nuclide that is not in the data set (or lies outside Z 1..110, A 1..270, I 0..2)."""

    def __init__(self, export, name, code=-2):
        super().__init__(export, code, "", "%s is not in the data set" % name)
        self.nuclide = name


def _format_code(code):
    if isinstance(code, float) and code.is_integer():
        return str(int(code))
    return str(code)


def check_int(export, result, context=""):
    """Returns an int32 result, raising ExportError for a negative code."""
    if result < 0:
        raise ExportError(export, int(result), context)
    return result


def check_double(export, result, context=""):
    """Returns a double result, raising ExportError when it is one of the export's codes.

    Coefficients, dose rates and build-up factors are never negative, so a
    negative result that is one of the export's codes is that failure.
    """
    if result < 0 and float(result).is_integer() and int(result) in CODES.get(export, {}):
        raise ExportError(export, int(result), context)
    return result


class BareAmountWarning(UserWarning):
    """A bare amount was read as Bq (radphys 1.0 read it as grams).

    Off by default: a bare number being Bq is the documented reading. Run an
    old script with RADPHYS_NOTE_BARE_AMOUNTS=1 in the environment to be told
    where it passes one (once per place in the script, as warnings are).
    """
