// The compiled-in nuclide data set: one row per decay branch, rows grouped by
// nuclide, and a dense lookup table from (Z, A, I) to a nuclide's rows.
#pragma once

#include <cstdint>

#include "data_limits.h"

namespace radphys {

struct NuclideRow {
    int32_t massNumber;     // A
    int32_t atomicNumber;   // Z
    int32_t isomer;         // I: 0 ground, 1 and 2 metastable states
    double atomicMass;      // u
    double meanLife;        // s; 0 for a stable nuclide
    double decayConstant;   // 1/s; 0 for a stable nuclide
    double toxicityFactor;  // ingestion dose coefficient, Sv/Bq
    int32_t deltaA;         // change of A in this branch
    int32_t deltaZ;         // change of Z; kFissionDeltaZ marks spontaneous fission
    int32_t deltaI;         // change of isomeric state
    double branchPercent;   // branching ratio of this branch, percent
};

// Rows 0 .. data::kSinkRow; row 0 is empty. Only a nuclide's first row is
// read for its nuclide-level columns.
extern const NuclideRow kNuclideRows[data::kNuclideRowCount];

// Indexed by NuclideKey: 10 * first row + branch count, or -1 when absent.
extern const int32_t kNuclideLookup[data::kNuclideLookupSize];

}  // namespace radphys
