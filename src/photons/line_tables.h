// The compiled-in photon line tables: gamma rays, and X-rays with the 511 keV
// annihilation radiation. Each is a flat array of records with an index per
// nuclide row.
#pragma once

#include <cstdint>

#include "data_limits.h"

namespace radphys {

struct LineRecord {
    double energy;  // eV
    double yield;   // photons per decay; 0 marks a separator record
};

// A nuclide's lines are the lineExtent - 1 records from firstLine on; the
// extent counts the lines and the separator after them (0 or 1: no lines).
// Only a nuclide's first row carries an extent.
struct LineIndexEntry {
    int32_t firstLine;
    int32_t lineExtent;
};

extern const LineRecord kGammaLineRecords[data::kGammaRecordCount];
extern const LineIndexEntry kGammaLineIndex[data::kNuclideRowCount];
extern const LineRecord kXrayLineRecords[data::kXrayRecordCount];
extern const LineIndexEntry kXrayLineIndex[data::kNuclideRowCount];

}  // namespace radphys
