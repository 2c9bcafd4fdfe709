// The host-loaded table of build-up factors B(E, depth) and its lookup.
#pragma once

#include <cstdint>

#include "status_codes.h"

namespace radphys {

// Results of LoadBuildupTable: kBuildupLoaded, or kBuildupDimensionTooLarge,
// kBuildupDimensionTooSmall, kBuildupFactorNotPositive. Failure results of
// BuildupFactor: kBuildupDepthOutside, kBuildupEnergyInvalid,
// kBuildupUnavailable (status_codes.h).
inline constexpr int32_t kBuildupLoaded = 0;

// Replaces the stored table with the host's: table[i * kBuildupHostStride + j]
// for depth rows i = 0..mfpCount and energy columns j = 0..energyCount (row 0
// the energies, column 0 the depths in mean free paths, largest first, the
// rest build-up factors). Any failure leaves no table loaded.
int32_t LoadBuildupTable(const double* table, int32_t mfpCount, int32_t energyCount);

// The build-up factor at `energy` (the table's own unit) and `depthMfp`:
// ln B linear in energy, B linear in depth, B = 1 at depth 0.
double BuildupFactor(double energy, double depthMfp);

}  // namespace radphys
