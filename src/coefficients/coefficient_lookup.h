// Photon interaction coefficients of one coefficient row (an element by its
// atomic number 1..92, or a compound or mixture 120..154) at one energy.
#pragma once

#include <cstdint>

#include "status_codes.h"

namespace radphys {

enum class CoefficientColumn {
    kMassAttenuation,        // mu/rho, cm^2/g
    kMassEnergyAbsorption,   // mu_en/rho, cm^2/g
};

// Failure results of RowLookup, in the order they are checked (status_codes.h):
// kCoefficientEnergyOutOfRange (E <= 0 or NaN, or above the row),
// kCoefficientRowUnknown (row outside 1..154, or without points),
// kCoefficientEnergyBelowRow (E below the row's first point).

// The coefficient of `row` at energyEv, log-log interpolated on the row's
// grid (see log_log_grid.h), or one of the failure results above.
double RowLookup(int32_t row, double energyEv, CoefficientColumn column);

// RowLookup for an energy already known to be positive, given as
// ln(E / MeV): a shield's components share one logarithm per energy.
double RowLookupAtLogEnergy(int32_t row, double logEnergyMeV, CoefficientColumn column);

// True for the failure results of RowLookup (every coefficient is positive).
inline bool LookupFailed(double result) { return result < 0.0; }

}  // namespace radphys
