// Weighted sums of coefficients over a list of (row, energy, weight) entries:
// with mass fractions as weights and one energy throughout, the coefficient
// of a mixture.
#pragma once

#include <cstdint>

#include "coefficients/coefficient_lookup.h"

namespace radphys {

// The list is entry 0 and the entries after it up to, not including, the
// first later entry whose energy is not positive; at most kMaxMixtureEntries.
// Returns the sum of weights[i] * RowLookup(rows[i], energies[i], column), or
// kCoefficientEnergyOutOfRange when energies[0] is not positive or the list
// is longer than kMaxMixtureEntries, or the failure result of the first entry
// whose lookup fails.
double MixtureSum(const int32_t* rows, const double* energies, const double* weights, CoefficientColumn column);

}  // namespace radphys
