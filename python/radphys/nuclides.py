"""Nuclide names: "Cs-137", "cs137", "137Cs", "Tc-99m", "99mTc", "Ir-192m2", "Ir-192n", or (Z, A, I).

The library names a nuclide by three integers: Z (atomic number), A (mass
number) and I (isomeric state: 0 ground, 1 first, 2 second metastable). The
decay table names them by the code 10000*Z + 1000*I + A (Ba-137m is 561137).

Names are read by the same parser as the ``radphys`` command's (in
libradphys_host.so). Isomers follow ENDF's numbering: m1 is the first
metastable state by excitation energy, m2 the second, "n" another name for
the second. Other tables call the long-lived isomer "m" whatever its number:
the 31 y isomer of Hf-178 is "Hf-178m" there but Hf-178m2 here (Hf-178m1 lives
4 s), so a bare "m" is accepted only when the data set holds one isomer of
that nuclide, and refused with both named otherwise.
"""

from collections import namedtuple

from . import _host
from ._finite import whole_number
from .errors import NuclideNameError

#: The sink of spontaneous fission in the decay tables, (110, 270, 0).
SINK = (110, 270, 0)


# A plain namedtuple: typing.NamedTuple would make importing radphys import typing.
_Identity = namedtuple("_Identity", ["z", "a", "i"], defaults=[0])


class Nuclide(_Identity):
    """A nuclide identity (Z, A, I); ``name`` and ``code`` give its other forms.

    ``Nuclide("Co-60")``, ``Nuclide((27, 60, 0))`` and ``Nuclide(27, 60)`` are
    the same nuclide; it compares equal to the tuple (27, 60, 0).
    """

    __slots__ = ()

    def __new__(cls, z, a=None, i=0):
        if a is None:
            if isinstance(z, Nuclide):
                return z
            return parse_nuclide(z)
        for value in (z, a, i):
            if not _is_integer(value):
                raise NuclideNameError("Z, A and I are whole numbers, not %r" % ((z, a, i),))
        return super().__new__(cls, *(whole_number(v, "Z, A and I", error=NuclideNameError) for v in (z, a, i)))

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

    def half_life(self, unit="s"):
        """The half-life in ``unit`` ("s", "y", "d", ...; 0 for a stable nuclide), or
        ``"readable"`` for text as the command writes it ("5.27113 y", "stable")."""
        from .constants import half_life
        if unit == "readable":
            return self._chain(1).nodes[0].life
        from .quantities import unit_factor
        factor, _shown = unit_factor(unit, "time", "time unit")
        return half_life(self) / factor

    def _chain(self, depth):
        from .chains import chain_graph
        return chain_graph(self, max_depth=depth)

    def _branches(self):
        chain = self._chain(1)
        return [(chain.nodes[e.daughter].name, e.percent / 100.0, e.mode) for e in chain.edges if e.parent == 0]

    def progeny(self):
        """The names of the direct daughters, in the order of :meth:`branching_fractions`
        ("fission fragments" for spontaneous fission; [] for a stable nuclide)."""
        return [name for name, _f, _m in self._branches()]

    def branching_fractions(self):
        """The fraction of decays leading to each daughter of :meth:`progeny` (0..1)."""
        return [fraction for _n, fraction, _m in self._branches()]

    def decay_modes(self):
        """The decay mode leading to each daughter of :meth:`progeny` ("alpha", "beta-",
        "beta+", "EC", "IT", "SF", ... as the command writes them)."""
        return [mode for _n, _f, mode in self._branches()]

    def __str__(self):
        return self.name

    def __repr__(self):
        return "Nuclide(%r: Z=%d, A=%d, I=%d)" % (self.name, self.z, self.a, self.i)


def nuclide_name(z, a=None, i=0):
    """Readable name: ``nuclide_name(27, 60)`` or ``nuclide_name((95, 242, 1))`` or ``nuclide_name("am242m")``.

    "Co-60", "Tc-99m", "Ir-192m2"; (110, 270, 0) is "sink".
    """
    if a is None:
        n = parse_nuclide(z)
        z, a, i = n.z, n.a, n.i
    return _host.nuclide_name(int(z), int(a), int(i))


def parse_nuclide(nuclide):
    """Reads a nuclide from a name, a (Z, A[, I]) sequence or a Nuclide; returns a :class:`Nuclide`.

    Names are case-insensitive, the hyphen optional, the mass number first or
    last: "Cs-137", "cs137", "137Cs", "Tc-99m", "99mTc", "Ir-192m2", "Ir-192n",
    "CO-60"; dashes from word processors count. Raises NuclideNameError for a
    name that cannot be read or an ambiguous bare "m". Whether the nuclide is
    in the data set is checked where it is used (NuclideNotFoundError).
    """
    if isinstance(nuclide, Nuclide):
        return nuclide
    if isinstance(nuclide, str):
        return Nuclide(*_host.parse_nuclide_name(nuclide))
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
