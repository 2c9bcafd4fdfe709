// The compiled-in photon interaction coefficients (NIST XCOM-based tables of
// Hubbell and Seltzer): natural logarithms of energy (MeV), mu/rho and
// mu_en/rho (cm^2/g) on each row's own grid, and two medium tables of mu_en/rho
// for soft tissue and dry air.
#pragma once

#include <cstdint>

#include "data_limits.h"

namespace radphys {

struct CoefficientRowEntry {
    int32_t firstPoint;     // index of the row's first point
    int32_t rowPointCount;  // 0 for an empty row
};

extern const double kLogEnergy[data::kCoefficientPointCount];
extern const double kLogMassAttenuation[data::kCoefficientPointCount];
extern const double kLogMassEnergyAbsorption[data::kCoefficientPointCount];
// Indexed by coefficient row 1..154; entry 0 is unused.
extern const CoefficientRowEntry kRowDirectory[data::kCoefficientRowCount + 1];

struct MediumSlot {
    double logEnergy;       // ln(E / MeV)
    double logCoefficient;  // ln(mu_en/rho in cm^2/g)
};

struct MediumTable {
    const MediumSlot* slots;
    int32_t slotCount;
};

extern const MediumTable kTissueAbsorption;  // soft tissue (ICRU-44)
extern const MediumTable kAirAbsorption;     // dry air near sea level

}  // namespace radphys
