// Host-side data compiled into the support library from the committed tables
// data/buildup_gp.txt and data/material_densities.txt (see data/README.md).
// The library itself holds neither: build-up factors are loaded into it by
// the host, and densities are the host's default for a layer.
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

// Nominal density (g/cm3) of a compound or mixture row 120..154, NIST table 2.
struct DensityRecord {
    int32_t row;
    double density;
};
extern const DensityRecord kCompoundDensities[];
extern const int32_t kCompoundDensityCount;

}  // namespace radphys::host::data
