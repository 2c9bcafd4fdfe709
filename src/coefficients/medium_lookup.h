// Mass energy-absorption coefficient of a single medium (soft tissue, dry
// air) at a photon energy, from the medium tables of coefficient_tables.h.
#pragma once

#include "coefficients/coefficient_tables.h"

#include "status_codes.h"

namespace radphys {

// mu_en/rho (cm^2/g) of the medium at energyEv, log-log interpolated between
// the table's points. Below the first point (1 keV) the low-energy fit
// exp(0.0197 x^3 + 0.233 x^2 - 2.1729 x - 11.421), x = ln(E / MeV), takes
// over, so this never fails at low energies; kCoefficientEnergyOutOfRange for
// E <= 0 or E above 20 MeV.
double MediumLookup(const MediumTable& table, double energyEv);

// The fit used below 1 keV for both media, x = ln(E / MeV).
double LowEnergyAbsorptionFit(double logEnergyMeV);

// MediumLookup on soft tissue (ICRU-44), the weighting of the dose routines.
double TissueAbsorption(double energyEv);

// MediumLookup on dry air near sea level.
double AirAbsorption(double energyEv);

}  // namespace radphys
