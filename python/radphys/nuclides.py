"""Nuclide names: "Cs-137", "Tc-99m", "Ir-192m2", "Co60", "co-60", or (Z, A, I).

The library names a nuclide by three integers: Z (atomic number), A (mass
number) and I (isomeric state: 0 ground, 1 first, 2 second metastable). The
decay table names them by the code 10000*Z + 1000*I + A (Ba-137m is 561137).
"""

import re
from typing import NamedTuple

from .errors import NuclideNameError

#: Element symbols by atomic number; 0 is the free neutron.
SYMBOLS = (
    "n", "H", "He", "Li", "Be", "B", "C", "N", "O", "F", "Ne", "Na", "Mg", "Al", "Si",
    "P", "S", "Cl", "Ar", "K", "Ca", "Sc", "Ti", "V", "Cr", "Mn", "Fe", "Co", "Ni", "Cu",
    "Zn", "Ga", "Ge", "As", "Se", "Br", "Kr", "Rb", "Sr", "Y", "Zr", "Nb", "Mo", "Tc", "Ru",
    "Rh", "Pd", "Ag", "Cd", "In", "Sn", "Sb", "Te", "I", "Xe", "Cs", "Ba", "La", "Ce", "Pr",
    "Nd", "Pm", "Sm", "Eu", "Gd", "Tb", "Dy", "Ho", "Er", "Tm", "Yb", "Lu", "Hf", "Ta", "W",
    "Re", "Os", "Ir", "Pt", "Au", "Hg", "Tl", "Pb", "Bi", "Po", "At", "Rn", "Fr", "Ra", "Ac",
    "Th", "Pa", "U", "Np", "Pu", "Am", "Cm", "Bk", "Cf", "Es", "Fm", "Md", "No", "Lr", "Rf",
    "Db", "Sg", "Bh", "Hs", "Mt", "Ds",
)
_BY_SYMBOL = {symbol.lower(): z for z, symbol in enumerate(SYMBOLS) if z > 0}

# Symbol, optional hyphen, mass number, optional m / m1 / m2.
_NAME = re.compile(r"^\s*([A-Za-z]{1,2})\s*-?\s*(\d{1,3})\s*(?:([mM])([0-9]?))?\s*$")

#: The sink of spontaneous fission in the decay tables, (110, 270, 0).
SINK = (110, 270, 0)


class Nuclide(NamedTuple):
    """A nuclide identity (Z, A, I); ``name`` and ``code`` give its other forms."""

    z: int
    a: int
    i: int = 0

    @property
    def name(self):
        """Readable name: "Co-60", "Ba-137m", "Ir-192m2" ("n-1" the neutron)."""
        return nuclide_name(self.z, self.a, self.i)

    @property
    def code(self):
        """Code of the decay table: 10000*Z + 1000*I + A."""
        return 10000 * self.z + 1000 * self.i + self.a

    @classmethod
    def from_code(cls, code):
        """The nuclide of a decay-table code (an int, or a float holding one)."""
        code = int(round(code))
        if code < 0:
            raise NuclideNameError("not a nuclide code: %r" % code)
        return cls(code // 10000, code % 1000, (code % 10000) // 1000)

    def __str__(self):
        return self.name


def nuclide_name(z, a, i=0):
    """Readable name of (Z, A, I): "Co-60", "Tc-99m", "Ir-192m2"; (110, 270, 0) is "sink"."""
    if (z, a, i) == SINK:
        return "sink"
    symbol = SYMBOLS[z] if 0 <= z < len(SYMBOLS) else "Z%d" % z
    suffix = "" if i == 0 else ("m" if i == 1 else "m%d" % i)
    return "%s-%d%s" % (symbol, a, suffix)


def parse_nuclide(nuclide):
    """Reads a nuclide from a name, a (Z, A[, I]) sequence or a Nuclide.

    Names are case-insensitive, the hyphen optional: "Cs-137", "cs137",
    "Tc-99m", "Ir-192m2", "CO-60". "m" means the first metastable state,
    "m2" the second. The identity is not checked against the data set here
    (the library does that and answers -2 for a nuclide it does not hold).
    """
    if isinstance(nuclide, Nuclide):
        return nuclide
    if isinstance(nuclide, str):
        match = _NAME.match(nuclide)
        if not match:
            raise NuclideNameError(
                "not a nuclide name: %r (write e.g. 'Co-60', 'Tc-99m', 'Ir-192m2' or (27, 60, 0))" % nuclide)
        symbol, mass, metastable, level = match.groups()
        # Case matters only for the free neutron, "n-1"; "N-13" and "n-13" are nitrogen.
        z = 0 if symbol == "n" and int(mass) == 1 else _BY_SYMBOL.get(symbol.lower())
        if z is None:
            raise NuclideNameError("unknown element symbol %r in %r" % (symbol, nuclide))
        isomer = 0
        if metastable:
            isomer = int(level) if level else 1
        return Nuclide(z, int(mass), isomer)
    try:
        parts = tuple(nuclide)
    except TypeError:
        raise NuclideNameError(
            "a nuclide is a name such as 'Co-60' or a (Z, A, I) tuple, not %r" % (nuclide,)) from None
    if len(parts) not in (2, 3) or not all(_is_integer(p) for p in parts):
        raise NuclideNameError("a nuclide tuple is (Z, A) or (Z, A, I) of integers, not %r" % (nuclide,))
    return Nuclide(*(int(p) for p in parts))


def _is_integer(value):
    try:
        return int(value) == value and not isinstance(value, bool)
    except (TypeError, ValueError):
        return False
