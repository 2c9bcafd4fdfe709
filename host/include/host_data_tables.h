// Host-side data compiled into the support library from the committed table
// data/buildup_gp.txt (see data/README.md). The library itself holds no
// build-up factors: the host loads them into it.
#pragma once

#include <cstdint>

namespace radphys::host::data {

// One row of the GP parameters of the point-isotropic exposure build-up
// factor (ANSI/ANS-6.4.3-1991): coefficient row of the material, energy in
// MeV, the five parameters, and the standard's name of the material.
struct GpRecord {
    int32_t row;
    double energyMeV;
    double b, c, a, X, d;
    const char* material;
};

// Rows grouped by material (ascending row), energies strictly ascending
// within a material.
extern const GpRecord kGpRecords[];
extern const int32_t kGpRecordCount;

}  // namespace radphys::host::data
