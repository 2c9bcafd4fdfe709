// Line lists of one nuclide: its gamma lines, its X-ray lines, or both.
//
// Each function resolves (Z, A, I), then writes the nuclide's lines above the
// energy cut-off into energies[1..n] (eV) and yields[1..n] (photons per
// decay), leaving element 0 alone, and returns n. An identity out of range or
// a nuclide absent from the data set gives kNuclideNotFound with nothing
// written; a nuclide without lines above the cut-off gives 0.
#pragma once

#include <cstdint>

#include "status_codes.h"

#include "base/capacities.h"

namespace radphys {

// The library's own callers pass line lists of kLineListSize elements; the
// longest single-nuclide list (gamma and X-ray lines together) must fit them.
static_assert(data::kMaxPhotonLinesPerNuclide < kLineListSize,
              "a nuclide's photon lines must fit a line list of kLineListSize elements");

// Gamma lines only, ascending energy.
int32_t NuclideGammaLines(int32_t z, int32_t a, int32_t i, double* energies, double* yields);

// X-ray and annihilation lines only, ascending energy.
int32_t NuclideXrayLines(int32_t z, int32_t a, int32_t i, double* energies, double* yields);

// Gamma lines in ascending energy, then X-ray lines in ascending energy: two
// runs, neither sorted as a whole nor merged (a gamma and an X-ray line of the
// same energy stay two entries). At most data::kMaxPhotonLinesPerNuclide
// lines are written.
int32_t NuclidePhotonLines(int32_t z, int32_t a, int32_t i, double* energies, double* yields);

}  // namespace radphys
