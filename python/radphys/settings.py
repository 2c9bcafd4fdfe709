"""The library's version and its one setting, the photon energy cut-off.

The cut-off (an integer number of eV, 0 at load) is process-wide library
state: a photon line counts in single-nuclide line lists, dose rates, source
weights and shield attenuation sums only when its energy is strictly above it.
It stays as set until set again; nothing else changes it.
"""

import contextlib

from ._library import function, library_lock, locked

#: Largest cut-off the library can hold (a signed 32-bit integer of eV).
MAX_CUTOFF_EV = 2**31 - 1


@locked
def version():
    """Version number of the loaded library (101 for 1.0.1)."""
    return function("GETVERSION")()


@locked
def energy_cutoff():
    """The photon energy cut-off in eV (int)."""
    return function("GETENERGYMIN")()


@locked
def set_energy_cutoff(energy_ev):
    """Sets the photon energy cut-off (eV, truncated to an integer; negative is stored as 0).

    ``energy_ev``: eV, or a string with a unit ("10 keV"), as for every
    energy of the package; above 2**31 - 1 eV it is held at that largest
    cut-off. NaN, infinities and non-numbers raise UnitError.

    Returns the previous cut-off, so that ``set_energy_cutoff(previous)``
    restores it. The setting is process-wide library state.
    """
    previous = energy_cutoff()
    function("SETENERGYMIN")(_as_cutoff(energy_ev))
    return previous


@contextlib.contextmanager
def cutoff_at(energy_ev):
    """``with cutoff_at(10000): ...`` runs the block with that cut-off (eV) and restores the previous one.

    The block holds the library lock: other threads wait until it ends.
    """
    with library_lock():
        previous = set_energy_cutoff(energy_ev)
        try:
            yield
        finally:
            function("SETENERGYMIN")(previous)


def _as_cutoff(energy_ev):
    from .quantities import to_base
    value = to_base(energy_ev, "energy", "the energy cut-off")
    return int(max(0.0, min(float(MAX_CUTOFF_EV), value)))
