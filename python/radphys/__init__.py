"""radphys: radiation-physics routines for radionuclides and photon shielding.

A Python layer over libradphys.so (ctypes, standard library only; results
are numpy arrays when numpy is importable, lists otherwise -- see
:func:`use_numpy`; pandas DataFrames and matplotlib plots when those are
installed).

Quantities are numbers in the base units -- energies in eV, masses in g,
activities in Bq, times in s, lengths in cm; coefficients in cm^2/g, dose
rates in Sv/h at 1 m -- or strings with a unit ("1 GBq", "10 y", "662 keV"),
read by the same parser as the radphys command (libradphys_host.so).

Nuclides are names ("Cs-137", "cs137", "137Cs", "Tc-99m", "Ir-192m2",
"Ir-192n") or (Z, A, I) tuples.

    >>> import radphys
    >>> radphys.half_life("Co-60")                      # s
    >>> radphys.Inventory({"Cs-137": "1 GBq"}).decay("10 y").activities()
    >>> result = radphys.decay({"Cs-137": "1 GBq"}, end="100 y", points=11)
    >>> radphys.lines("Co-60", kind="gamma")            # LineList of (eV, per decay)
    >>> radphys.mu_rho("lead", "662 keV")               # cm^2/g
    >>> radphys.Shield("Fe", density=7.874, thickness="2 cm").mean_free_paths(1e6)

Library state. The library keeps process-wide state that this package does
not hide:
  - the photon energy cut-off (:func:`set_energy_cutoff`, :func:`cutoff_at`),
    which every line list, dose rate, source weight and attenuation sum obeys;
    ``min_energy`` arguments change it for one call and restore it;
  - the decay store: no function leaves anything in it for another to read
    (:func:`decay` and :func:`spectrum` fill it and clear it again), so each
    gives the same result whatever ran before it; :func:`spectrum` without a
    result uses the mixture of the last :func:`decay` call made in the same
    thread;
  - the loaded shield (:class:`Shield` loads its own before each call) and the
    build-up table (:class:`BuildupTable` reloads itself when another was
    loaded through this package);
  - the Taylor coefficient slots (:func:`load_taylors`).
Every function holds one package-wide lock (:func:`library_lock`) around its
library calls, so threads are safe; ``raw`` calls are not locked. A fork
(``multiprocessing`` on Linux) waits for the call under way and gives the
child a free lock. Integer arguments (``threads``, ``points``, ...) must be
whole numbers in range: 2**32 or 1.9 is refused, never wrapped or cut.

Errors are exceptions, never sentinel values: :class:`InputError` for
arguments that cannot be used, :class:`NuclideNotFoundError` for a nuclide
the data set lacks, :class:`ExportError` when the library refuses (all
:class:`RadphysError`). The exports themselves, with their C signatures, are
in :data:`raw` (``radphys.raw.HALFLIFE(27, 60, 0)``).

Finding the library: ``$RADPHYS_LIBRARY`` when set; else beside the package,
the build or install that provided this copy, ``<checkout>/build`` from a
source tree, then the system path. :func:`library_path` tells which was used.
"""

from ._arrays import numpy_in_use, use_numpy
from ._library import library_lock, library_path, load_library, raw
from .buildup import BuildupTable, load_taylors
from .coefficients import (MATERIALS, air_absorption, material_row, mixture_mu_en_rho,
                           mixture_mu_rho, mu_en_rho, mu_rho, mu_rho_no_coherent, tissue_absorption)
from .constants import activity, half_life, mass, toxicity
from .decay_chain import QUANTITIES, DecayResult, Inventory, cumulative_decays, decay, reset_decay_store
from .decay_energy import decay_energy
from .chains import chain_dot, chain_graph, plot_chain
from .formula import Material, material
from .errors import (BareAmountWarning, CODES, ExportError, InputError, LibraryNotFoundError, MaterialError,
                     MissingExportError, NuclideNameError, NuclideNotFoundError, RadphysError, UnitError)
from .lists import Runs, index_sort, runs
from .nuclides import Nuclide, nuclide_name, parse_nuclide
from .quantities import amount, to_base, unit_factor
from .photons import LineList, dose_rate, lines, source_weight, spectrum
from .settings import cutoff_at, energy_cutoff, set_energy_cutoff, version
from .shielding import Shield
from .shielded_dose import ShieldedDose, ShieldingError, layer_thickness_for, shielded_dose_rate, value_layers
from .model import DetectorRate, Model, ModelDoseRates
from .campaign import CampaignResult, read_packages, run_campaign

__version__ = "1.0.1"

__all__ = [
    "activity", "air_absorption", "amount", "BareAmountWarning", "BuildupTable", "chain_dot", "chain_graph", "CODES", "cumulative_decays",
    "cutoff_at", "decay", "decay_energy", "plot_chain",
    "DecayResult", "Inventory", "InputError", "NuclideNotFoundError", "dose_rate", "energy_cutoff", "ExportError", "half_life", "index_sort",
    "library_lock", "library_path", "LibraryNotFoundError", "LineList", "lines", "load_library",
    "load_taylors", "mass", "Material", "material", "material_row", "MaterialError", "MATERIALS", "MissingExportError",
    "mixture_mu_en_rho", "mixture_mu_rho", "Model", "ModelDoseRates", "DetectorRate", "mu_en_rho", "mu_rho", "mu_rho_no_coherent", "Nuclide", "nuclide_name",
    "NuclideNameError", "numpy_in_use", "parse_nuclide", "QUANTITIES", "RadphysError", "raw",
    "reset_decay_store", "runs", "Runs", "set_energy_cutoff", "Shield", "source_weight", "spectrum",
    "tissue_absorption", "to_base", "toxicity", "unit_factor", "UnitError", "use_numpy", "version",
    "CampaignResult", "read_packages", "run_campaign",
]
