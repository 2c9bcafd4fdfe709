// Finding a nuclide's rows from its identity.
#pragma once

#include <cstdint>

#include "nuclides/nuclide_table.h"

namespace radphys {

// A branch whose deltaZ takes Z beyond this is spontaneous fission; its
// daughter is the sink row.
inline constexpr int32_t kFissionDeltaZ = 1000;
inline constexpr int32_t kFissionZThreshold = 999;

// Mass of one unified atomic mass unit, g.
inline constexpr double kAtomicMassUnitGrams = 1.660540187e-24;
// Mean life = half-life x this factor (1/ln 2, as stored in the data set).
inline constexpr double kHalfLifeToMeanLife = 1.442695041;

struct ResolvedNuclide {
    int32_t row;          // first row, 0 when absent
    int32_t branchCount;  // rows the nuclide occupies
    bool found() const { return row >= 1; }
};

// Dense key over [A][Z][I]; valid for Z 0..110, A 0..270, I 0..2.
constexpr int32_t NuclideKey(int32_t z, int32_t a, int32_t i) { return i + 3 * (z + 111 * a); }

// Resolves a lookup entry into first row and branch count (row 0: absent).
ResolvedNuclide DecodeLookupEntry(int32_t entry);

// Checks 1 <= Z <= 110, 1 <= A <= 270, 0 <= I <= 2 (as unsigned comparisons,
// so negative values fail) and looks the nuclide up.
ResolvedNuclide ResolveNuclide(int32_t z, int32_t a, int32_t i);

// True when Z, A, I lie in the ranges the exports accept.
bool IdentityInRange(int32_t z, int32_t a, int32_t i);

// Looks up any identity of the table's ranges (Z 0..110, A 0..270, I 0..2),
// as decay-chain construction does for daughters; absent outside them.
ResolvedNuclide LookupAnyIdentity(int32_t z, int32_t a, int32_t i);

}  // namespace radphys
