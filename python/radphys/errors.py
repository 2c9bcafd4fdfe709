"""Exceptions of the radphys package and the meaning of every export's codes.

The library reports failures as negative results of the export's own type
(and DECAY also as the positive statuses 12, 93 and 98). The Python layer turns
them into :class:`ExportError`, which names the export, the code and its
meaning, taken from the tables below (the same as in include/radphys.h).
"""

_IDENTITY = "nuclide identity out of range (Z 1..110, A 1..270, I 0..2)"
_IDENTITY_OR_ABSENT = _IDENTITY + " or nuclide not in the data set"
_COEFFICIENT_ENERGY = "energy not positive or above 20 MeV"
_COEFFICIENT_ROW = "coefficient row outside 1..154, or an empty row (93..119)"
_BELOW_ROW = "energy below the coefficient row's first point (1 keV)"

#: export -> {code: meaning}
CODES = {
    "HALFLIFE": {-2: _IDENTITY_OR_ABSENT},
    "GETBEQ": {-2: _IDENTITY_OR_ABSENT},
    "GETMASS": {-2: _IDENTITY_OR_ABSENT},
    "GETTOXIC": {-2: _IDENTITY_OR_ABSENT},
    "DECAY": {
        -2: _IDENTITY,
        -3: "amount not positive",
        -4: "remembered number of time points below 1 or above 1000",
        -5: "remembered start/end times inconsistent (start after end, or negative)",
        -6: "time grid or mode differs from the remembered one (decay store cleared)",
        -7: "equal decay constants in one decay path",
        -8: "mass balance of the decay results failed",
        -15: "the mixture would need more than 300 result columns (nothing changed)",
        12: "more than 999 nuclides in one call",
        93: "the chain needs more than 300 decay paths or 100 generations",
        98: "the parent or a daughter is absent from the data set",
    },
    "RESETMEM": {},
    "GETGAMMA": {
        -2: _IDENTITY_OR_ABSENT + ", or (0, 0, 0) with an empty decay store",
        -16: "the inventory spectrum has more than 999 lines",
    },
    "GETXRAYS": {-2: _IDENTITY_OR_ABSENT},
    "GETPHOTONS": {
        -2: _IDENTITY_OR_ABSENT + ", or (0, 0, 0) with an empty decay store",
        -16: "the inventory spectrum has more than 999 lines",
    },
    "GETDOSE": {-2: _IDENTITY_OR_ABSENT, -7: "negative intermediate result"},
    "GETSV": {-2: _IDENTITY, -7: "negative activity"},
    "GETMCNPWT": {-2: _IDENTITY, -7: "negative sum of yields"},
    "GETELEM_ATTEN": {-9: _COEFFICIENT_ENERGY, -2: _COEFFICIENT_ROW, -10: _BELOW_ROW},
    "GETELEM_ATTEN_ENG": {-9: _COEFFICIENT_ENERGY, -2: _COEFFICIENT_ROW, -10: _BELOW_ROW},
    "GETMAT_ATTEN": {
        -9: "first energy not positive, more than 100 entries, or an energy above 20 MeV",
        -2: _COEFFICIENT_ROW, -10: _BELOW_ROW},
    "GETMAT_ATTEN_ENG": {
        -9: "first energy not positive, more than 100 entries, or an energy above 20 MeV",
        -2: _COEFFICIENT_ROW, -10: _BELOW_ROW},
    "GETABSORB": {-9: _COEFFICIENT_ENERGY},
    "GETEXPOSURE": {-9: _COEFFICIENT_ENERGY},
    "LOAD_SHIELD": {-11: "density not positive (nothing stored)",
                    -12: "100 or more shield components"},
    "PHOTONATTEN": {-9: _COEFFICIENT_ENERGY, -11: "no shield loaded",
                    -2: "a shield component's " + _COEFFICIENT_ROW, -10: _BELOW_ROW},
    "PHOTONENGABS": {-9: _COEFFICIENT_ENERGY, -13: "no shield loaded",
                     -2: "a shield component's " + _COEFFICIENT_ROW, -10: _BELOW_ROW},
    "GETMFP": {-9: _COEFFICIENT_ENERGY, -11: "no shield loaded",
               -2: "a shield component's " + _COEFFICIENT_ROW, -10: _BELOW_ROW},
    "GETATTEN": {-13: "no shield loaded",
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


class NuclideNameError(RadphysError, ValueError):
    """A nuclide name or (Z, A, I) that cannot be read."""


class MaterialError(RadphysError, ValueError):
    """A material name or coefficient row that is not known."""


class UnitError(RadphysError, ValueError):
    """A quantity or unit that cannot be read ("10 yrs", "1250" for an energy)."""


class ExportError(RadphysError):
    """An export reported a failure.

    Attributes: ``export`` (its name, e.g. "DECAY"), ``code`` (the number it
    returned), ``meaning`` (what that code means for that export) and
    ``context`` (the arguments, as text).
    """

    def __init__(self, export, code, context=""):
        self.export = export
        self.code = code
        self.meaning = meaning(export, code) or "unknown code"
        self.context = context
        text = "%s returned %s: %s" % (export, _format_code(code), self.meaning)
        if context:
            text += " (%s)" % context
        super().__init__(text)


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
