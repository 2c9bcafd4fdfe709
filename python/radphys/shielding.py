"""A photon shield: composition, density and thickness (LOAD_SHIELD and its readers).

The library holds one shield per process. A :class:`Shield` keeps its own
description and loads it into the library before each of its calls, so that
two Shield objects can be used side by side; after any method call the
library's shield is that object's. Calls of the raw exports see whichever
shield was loaded last.
"""

import ctypes

from ._library import function, locked
from . import _arrays
from .coefficients import MATERIALS, _components, _energies, material_row
from .constants import known_nuclide
from ._finite import finite_number
from .errors import InputError, MaterialError, check_double, check_int
from .quantities import to_base
from .nuclides import parse_nuclide
from .photons import _cutoff_for


class Shield:
    """A slab of one material (an element, a compound or a mixture).

    ``components``: a material ("Pb", "lead", 82, "concrete"), {material:
    mass fraction} or [(material, mass fraction)], at most 99 entries, the
    fractions adding up to 1.
    ``density``: g/cm^3, above 0 (may be omitted for a single compound of
    :data:`radphys.MATERIALS`, whose NIST density is then taken).
    ``thickness``: cm, or a string with a unit ("5 cm", "2 in"); 0 or more.
    Raises MaterialError or InputError for values that cannot be used.
    """

    def __init__(self, components, density=None, thickness=1.0):
        self.components = _components(components)
        # LOAD_SHIELD ends its component list at the first row entry that is
        # not positive: such a row would silently drop itself and every
        # component after it (or leave no shield at all).
        for row, _weight in self.components:
            if row < 1:
                raise MaterialError("a shield component needs a coefficient row of 1 or more, not %d" % row)
        if density is None:
            density = _default_density(components)
        if isinstance(density, bool) or not isinstance(density, (int, float)) or not 0 < density < float("inf"):
            raise InputError("the density must be a number of g/cm3 above 0, not %r" % (density,))
        self.density = finite_number(density, "the density")
        self.thickness = to_base(thickness, "length", "thickness")
        if not 0 <= self.thickness < float("inf"):
            raise InputError("the thickness must be 0 or more, not %r" % (thickness,))
        self.load()

    @locked
    def load(self):
        """Loads this shield into the library (LOAD_SHIELD); returns the number of components."""
        n = len(self.components)
        a = (ctypes.c_double * (n + 2))()
        b = (ctypes.c_double * (n + 2))()
        a[0], b[0] = self.density, self.thickness
        for k, (row, weight) in enumerate(self.components, start=1):
            a[k], b[k] = float(row), weight
        a[n + 1] = 0.0  # ends the list
        result = function("LOAD_SHIELD")(a, b)
        check_int("LOAD_SHIELD", result, "density %g g/cm3, %d components" % (self.density, n))
        return result - 1

    @locked
    def _per_energy(self, export, energy_ev):
        self.load()
        fn = function(export)
        return _arrays.map_values(lambda e: check_double(export, fn(e), "%g eV" % e), _energies(energy_ev))

    def linear_attenuation(self, energy_ev):
        """Linear attenuation coefficient mu in 1/cm at ``energy_ev`` eV (PHOTONATTEN)."""
        return self._per_energy("PHOTONATTEN", energy_ev)

    def mean_free_paths(self, energy_ev):
        """Thickness in mean free paths, mu x thickness (GETMFP): the depth for a build-up factor."""
        return self._per_energy("GETMFP", energy_ev)

    def energy_absorption(self, energy_ev):
        """Mass energy-absorption coefficient mu_en/rho of the material in cm^2/g (PHOTONENGABS)."""
        return self._per_energy("PHOTONENGABS", energy_ev)

    @locked
    def attenuation_sum(self, nuclide, min_energy=None):
        """Sum over the nuclide's photon lines above the cut-off of the material's mu/rho, cm^2/g (GETATTEN).

        Yields, density and thickness do not enter. X-ray lines below 1 keV
        make the lookup fail (code -10) unless the cut-off excludes them:
        ``min_energy`` (eV, whole eV) sets the cut-off for this call only and
        restores the previous one afterwards.
        """
        n = known_nuclide(nuclide, "GETATTEN")
        self.load()
        with _cutoff_for(min_energy):
            result = function("GETATTEN")(n.z, n.a, n.i)
        return check_double("GETATTEN", result, n.name)

    def __repr__(self):
        parts = ", ".join("%s: %g" % (_row_name(row), w) for row, w in self.components)
        return "Shield({%s}, density=%g g/cm3, thickness=%g cm)" % (parts, self.density, self.thickness)


def _default_density(components):
    if isinstance(components, str):
        row = material_row(components)
        for known_row, _description, density in MATERIALS.values():
            if known_row == row and density > 0:
                return density
    raise InputError("give the shield's density in g/cm3 (only a single compound of "
                     "radphys.MATERIALS has a default)")


def _row_name(row):
    for known_row, key, _description, _density in _host_materials():
        if known_row == row:
            return key
    return "row %d" % row


def _host_materials():
    from . import _host
    return _host.materials()
