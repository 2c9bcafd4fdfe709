// Coefficient row lookup.
//
// Each non-empty row holds NIST's points from 1 keV (1.0354 keV for ordinary
// concrete) to 20 MeV as ln E, ln mu/rho and ln mu_en/rho. The checks run in
// this order: the energy must be positive, the row must be one of 1..154 and
// hold points, and the energy must lie within the row; the coefficient is
// then interpolated log-log (log_log_grid.h), an edge energy taking the
// coefficient below the edge.
//
// Rows 93..119 name no element or material of the tables and hold no point.
// A lookup on them fails like a row outside 1..154 (-2), after the energy
// sign check: there is nothing to interpolate.
#include "coefficients/coefficient_lookup.h"

#include "coefficients/coefficient_tables.h"
#include "coefficients/log_log_grid.h"

namespace radphys {

double RowLookup(int32_t row, double energyEv, CoefficientColumn column) {
    if (!(energyEv > 0.0)) return kCoefficientEnergyOutOfRange;
    return RowLookupAtLogEnergy(row, LogEnergyMeV(energyEv), column);
}

double RowLookupAtLogEnergy(int32_t row, double logEnergyMeV, CoefficientColumn column) {
    if (row < 1 || row > data::kCoefficientRowCount) return kCoefficientRowUnknown;
    const CoefficientRowEntry entry = kRowDirectory[row];
    if (entry.rowPointCount <= 0) return kCoefficientRowUnknown;

    const double* energies = kLogEnergy + entry.firstPoint;
    const double* values = (column == CoefficientColumn::kMassAttenuation ? kLogMassAttenuation
                                                                          : kLogMassEnergyAbsorption) +
                           entry.firstPoint;
    const GridValue v = InterpolateLogLog(
        entry.rowPointCount, logEnergyMeV, [&](int32_t k) { return energies[k]; },
        [&](int32_t k) { return values[k]; });
    switch (v.place) {
        case GridPlace::kInside: return v.coefficient;
        case GridPlace::kBelowFirst: return kCoefficientEnergyBelowRow;
        case GridPlace::kAboveLast: break;
    }
    return kCoefficientEnergyOutOfRange;
}

}  // namespace radphys
