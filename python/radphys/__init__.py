"""radphys: radiation-physics routines for radionuclides and photon shielding.

A Python layer over libradphys.so (ctypes, standard library only; results
are numpy arrays when numpy is importable, lists otherwise -- see
:func:`use_numpy`).

Units everywhere: energies in eV, masses in g, activities in Bq, times in s,
interaction coefficients in cm^2/g, dose rates in Sv/h at 1 m.

Nuclides are names ("Cs-137", "Tc-99m", "Ir-192m2", "Co60", "co-60") or
(Z, A, I) tuples.

    >>> import radphys
    >>> radphys.half_life("Co-60")                      # s
    >>> radphys.activity("Cs-137", 1.0)                 # Bq in 1 g
    >>> times, names, table = radphys.decay({"Cs-137": 1.0}, end=3.15e9, points=11)
    >>> radphys.lines("Co-60", kind="gamma")            # LineList of (eV, per decay)
    >>> radphys.mu_rho("Pb", 662e3)                     # cm^2/g
    >>> radphys.Shield("Fe", density=7.874, thickness=2.0).mean_free_paths(1e6)

Library state. The library keeps process-wide state that this package does
not hide:
  - the photon energy cut-off (:func:`set_energy_cutoff`, :func:`cutoff_at`),
    which every line list, dose rate, source weight and attenuation sum obeys;
    ``min_energy`` arguments change it for one call and restore it;
  - the decay store: :func:`decay` clears it and leaves its mixture in it, and
    :func:`spectrum` reads it;
  - the loaded shield (:class:`Shield` loads its own before each call) and the
    build-up table (:class:`BuildupTable` reloads itself when another was
    loaded through this package);
  - the Taylor coefficient slots (:func:`load_taylors`).
The library is not thread-safe: call it from one thread at a time.

Errors come as :class:`ExportError` (a :class:`RadphysError`) naming the export,
the code it returned and what the code means. The exports themselves, with
their C signatures, are in :data:`raw` (``radphys.raw.HALFLIFE(27, 60, 0)``).

Finding the library: ``$RADPHYS_LIBRARY`` when set; else beside the package,
the build or install that provided this copy, ``<checkout>/build`` from a
source tree, then the system path. :func:`library_path` tells which was used.
"""

from ._arrays import numpy_in_use, use_numpy
from ._library import library_lock, library_path, load_library, raw
from .buildup import BuildupTable, load_taylors
from .coefficients import (MATERIALS, air_absorption, material_row, mixture_mu_en_rho,
                           mixture_mu_rho, mu_en_rho, mu_rho, tissue_absorption)
from .constants import activity, half_life, mass, toxicity
from .decay_chain import QUANTITIES, DecayResult, decay, reset_decay_store
from .errors import (CODES, ExportError, LibraryNotFoundError, MaterialError, MissingExportError,
                     NuclideNameError, RadphysError, UnitError)
from .lists import Runs, index_sort, runs
from .nuclides import Nuclide, nuclide_name, parse_nuclide
from .quantities import amount, to_base, unit_factor
from .photons import LineList, dose_rate, lines, source_weight, spectrum
from .settings import cutoff_at, energy_cutoff, set_energy_cutoff, version
from .shielding import Shield
from .shielded_dose import ShieldedDose, ShieldingError, layer_thickness_for, shielded_dose_rate, value_layers

__version__ = "1.0.1"

__all__ = [
    "activity", "air_absorption", "amount", "BuildupTable", "CODES", "cutoff_at", "decay",
    "DecayResult", "dose_rate", "energy_cutoff", "ExportError", "half_life", "index_sort",
    "library_lock", "library_path", "LibraryNotFoundError", "LineList", "lines", "load_library",
    "load_taylors", "mass", "material_row", "MaterialError", "MATERIALS", "MissingExportError",
    "mixture_mu_en_rho", "mixture_mu_rho", "mu_en_rho", "mu_rho", "Nuclide", "nuclide_name",
    "NuclideNameError", "numpy_in_use", "parse_nuclide", "QUANTITIES", "RadphysError", "raw",
    "reset_decay_store", "runs", "Runs", "set_energy_cutoff", "Shield", "source_weight", "spectrum",
    "tissue_absorption", "to_base", "toxicity", "unit_factor", "UnitError", "use_numpy", "version",
]
