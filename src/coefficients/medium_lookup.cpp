// Tissue and air energy absorption.
//
// The two medium tables hold exactly the points of the soft-tissue (ICRU-44)
// and dry-air coefficient rows. Between 1 keV and 20 MeV they interpolate
// log-log like every coefficient row (log_log_grid.h, including the matching
// of grid energies). Below 1 keV, where the tables end, a cubic in ln E
// continues them: it gives 3690 cm^2/g at 1 keV (tissue's table: 3701, air's:
// 3599) and 20038 cm^2/g at 500 eV, for both media. A NaN energy is not
// positive and fails with the energy code, as zero does.
#include "coefficients/medium_lookup.h"

#include <cmath>

#include "coefficients/log_log_grid.h"

namespace radphys {

double LowEnergyAbsorptionFit(double x) {
    return std::exp(((0.0197 * x + 0.233) * x - 2.1729) * x - 11.421);
}

double MediumLookup(const MediumTable& table, double energyEv) {
    if (!(energyEv > 0.0)) return kCoefficientEnergyOutOfRange;
    const double x = LogEnergyMeV(energyEv);
    const GridValue v = InterpolateLogLog(
        table.slotCount, x, [&](int32_t k) { return table.slots[k].logEnergy; },
        [&](int32_t k) { return table.slots[k].logCoefficient; });
    switch (v.place) {
        case GridPlace::kInside: return v.coefficient;
        case GridPlace::kBelowFirst: return LowEnergyAbsorptionFit(x);
        case GridPlace::kAboveLast: break;
    }
    return kCoefficientEnergyOutOfRange;
}

double TissueAbsorption(double energyEv) { return MediumLookup(kTissueAbsorption, energyEv); }

double AirAbsorption(double energyEv) { return MediumLookup(kAirAbsorption, energyEv); }

}  // namespace radphys
