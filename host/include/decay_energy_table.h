// Mean energies released per decay, compiled into the host library from the
// committed table data/decay_energies.txt (ENDF/B-VIII.1, MF=8 MT=457; see
// data/README.md for the rules and docs/decay_heat.md for their use).
#pragma once

#include <cstdint>

namespace radphys::host::data {

// One radioactive nuclide, energies in eV per decay: the evaluation's light-
// particle (beta, electrons), electromagnetic (gamma, X-rays, annihilation)
// and heavy-particle (alpha, recoil) averages with their uncertainties, the
// fission fragments' kinetic energy per decay where the evaluation leaves it
// out of the heavy-particle average, and whether the evaluation gives any
// average at all (1) or none (0).
struct DecayEnergyRecord {
    int32_t z, a, i;
    double light, lightUncertainty;
    double electromagnetic, electromagneticUncertainty;
    double heavy, heavyUncertainty;
    double fission;
    int32_t evaluated;
};

// In the nuclide table's row order (ascending A, Z, I).
extern const DecayEnergyRecord kDecayEnergyRecords[];
extern const int32_t kDecayEnergyRecordCount;

}  // namespace radphys::host::data
