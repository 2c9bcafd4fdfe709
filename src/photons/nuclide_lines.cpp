/*
 * Resolves a nuclide's identity to its first row, then has CollectLines copy that row's lines
 * above the cut-off from the gamma table, the X-ray table, or both into 1-based lists.
 */
#include "photons/nuclide_lines.h"

#include "nuclides/nuclide_lookup.h"
#include "photons/collect_lines.h"

namespace radphys {

int32_t NuclideGammaLines(int32_t z, int32_t a, int32_t i, double* energies, double* yields) {
    const ResolvedNuclide nuclide = ResolveNuclide(z, a, i);
    // An identity out of range or absent returns here, so nothing is written to the lists.
    if (!nuclide.found()) return kNuclideNotFound;
    return CollectLines(LineTable::kGamma, nuclide.row, energies, yields, 0);
}

int32_t NuclideXrayLines(int32_t z, int32_t a, int32_t i, double* energies, double* yields) {
    const ResolvedNuclide nuclide = ResolveNuclide(z, a, i);
    if (!nuclide.found()) return kNuclideNotFound;
    return CollectLines(LineTable::kXray, nuclide.row, energies, yields, 0);
}

int32_t NuclidePhotonLines(int32_t z, int32_t a, int32_t i, double* energies, double* yields) {
    const ResolvedNuclide nuclide = ResolveNuclide(z, a, i);
    if (!nuclide.found()) return kNuclideNotFound;
    const int32_t gamma = CollectLines(LineTable::kGamma, nuclide.row, energies, yields, 0);
    // The gamma count is the position to append after, so with 3 gamma lines in elements 1..3 the
    // X-ray lines start at element 4.
    return gamma + CollectLines(LineTable::kXray, nuclide.row, energies, yields, gamma);
}

}  // namespace radphys
