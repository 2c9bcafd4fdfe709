// Host-side data compiled into the support library from the committed table
// data/dose_coefficients.txt (see data/README.md): photon fluence-to-dose
// conversion coefficients of the ICRP, by quantity and energy.
#pragma once

#include <cstdint>

namespace radphys::host::data {

// One tabulated point: the quantity ("h10", "effective-AP" ...), the photon
// energy in MeV and the dose per fluence in pSv cm2.
struct DoseCoefficientRecord {
    const char* quantity;
    double energyMeV;
    double pSvCm2;
};

// Grouped by quantity, energies strictly ascending within a quantity.
extern const DoseCoefficientRecord kDoseCoefficientRecords[];
extern const int32_t kDoseCoefficientRecordCount;

}  // namespace radphys::host::data
