// The shield the host loads: density, thickness and a composition of
// coefficient rows with weights (mass fractions), kept between calls.
#pragma once

#include <cstdint>

#include "status_codes.h"

namespace radphys {

// Failure results (status_codes.h): LoadShield gives kShieldDensityNotPositive
// or kShieldTooManyComponents; the lookups give kCoefficientEnergyOutOfRange
// for an energy not positive, kNoShieldForAttenuation (ShieldLinearAttenuation,
// ShieldMeanFreePaths) or kNoShieldForAbsorption (ShieldEnergyAbsorption,
// ShieldLineAttenuation) without a shield, kNuclideNotFound for an identity
// out of range, and pass on the coefficient lookup's own codes.

// a[0] density (g/cm^3, > 0), b[0] thickness (cm); a[k] the coefficient row
// of component k as a double (truncated toward zero), b[k] its weight, for
// k = 1, 2, ... up to the first a[k] that is not positive. Returns the index
// of that terminating entry (1 + the number of components), or
// kShieldDensityNotPositive (nothing stored), or kShieldTooManyComponents
// (the first kMaxShieldComponents components stored).
int32_t LoadShield(const double* a, const double* b);

// density * sum of w_j mu/rho(row_j, E): the linear attenuation coefficient
// of the shield material, 1/cm.
double ShieldLinearAttenuation(double energyEv);

// sum of w_j mu_en/rho(row_j, E): the shield material's mass energy-absorption
// coefficient, cm^2/g.
double ShieldEnergyAbsorption(double energyEv);

// ShieldLinearAttenuation * thickness: the shield in mean free paths.
double ShieldMeanFreePaths(double energyEv);

// Sum over the nuclide's photon lines above the energy cut-off of the shield
// material's mu/rho at each line energy, cm^2/g (line yields do not enter).
double ShieldLineAttenuation(int32_t z, int32_t a, int32_t i);

}  // namespace radphys
