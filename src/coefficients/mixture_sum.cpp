// Mixture sums.
//
// Each entry carries its own row, energy and weight; the weights are taken as
// given, neither checked nor normalised.
//
// An entry whose lookup fails (a row outside 1..154 or without points, an
// energy outside the row) ends the call with that lookup's code. Adding the
// code times the weight to the sum instead would report a failure as a
// plausible coefficient.
//
// A list longer than kMaxMixtureEntries fails with -9 as soon as its entry
// kMaxMixtureEntries + 1 is seen, before that entry is looked up, so a long
// list gives -9 whatever its last entry holds. The arrays are read up to
// index kMaxMixtureEntries (the energy that shows whether the list goes on).
//
// Weights so large that the sum leaves the range of doubles give -18, not an
// infinity or a NaN.
#include "coefficients/mixture_sum.h"

#include "base/capacities.h"
#include "base/result_range.h"

namespace radphys {

double MixtureSum(const int32_t* rows, const double* energies, const double* weights, CoefficientColumn column) {
    if (!(energies[0] > 0.0)) return kCoefficientEnergyOutOfRange;
    double sum = 0.0;
    for (int32_t i = 0;; ++i) {
        if (i == kMaxMixtureEntries) return kCoefficientEnergyOutOfRange;
        const double coefficient = RowLookup(rows[i], energies[i], column);
        if (LookupFailed(coefficient)) return coefficient;
        sum += weights[i] * coefficient;
        if (!(energies[i + 1] > 0.0)) return FiniteOrOutOfRange(sum);
    }
}

}  // namespace radphys
