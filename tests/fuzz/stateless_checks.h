// Calls of the exports that keep no state beyond the energy cut-off (nuclide
// constants, line lists of one nuclide, dose and source weight, interaction
// coefficients and mixtures, index sort and runs), each checked against the
// header's promise. Shared by both fuzz targets.
#pragma once

#include <cstdint>
#include <vector>

#include "fuzz_input.h"

namespace radphys_fuzz {

struct Identity {
    int32_t z, a, i;
};

// Mostly a nuclide of the data set, sometimes any identity in range, an
// identity outside the ranges, or (0, 0, 0).
Identity PickIdentity(FuzzInput& in);

// The single-nuclide line list the header promises: the gamma lines (and for
// `withXrays` then the X-ray lines) above `cutoff`, each run ascending; empty
// with found = false when the identity is rejected.
struct ModelLines {
    bool found = false;
    std::vector<double> energy, yield;
};
enum class Tables { kGamma, kXray, kBoth };
ModelLines ExpectedLines(Identity id, Tables tables, int32_t cutoff);

// First row of a nuclide (Z may be 0: the free neutron), 0 when absent,
// from the data set itself rather than the library's lookup table.
int32_t FirstRowOf(int32_t z, int32_t a, int32_t i);

// One call of a stateless export, chosen by the input. `cutoff` is the
// current energy cut-off (the caller's model of it).
void CallStatelessExport(FuzzInput& in, int32_t cutoff);

}  // namespace radphys_fuzz
