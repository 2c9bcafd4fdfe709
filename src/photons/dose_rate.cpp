#include "photons/dose_rate.h"

#include <cmath>

#include "base/capacities.h"
#include "base/result_range.h"
#include "base/settings.h"
#include "nuclides/nuclide_lookup.h"
#include "photons/nuclide_lines.h"
#include "coefficients/medium_lookup.h"

namespace radphys {

namespace {

// Line list of the routines below: one nuclide's lines, indexed from 1. The
// host calls one export at a time, so one module-level list serves them all
// and nothing is allocated per call.
double gEnergies[kLineListSize];
double gYields[kLineListSize];

// S over lines 1..n. Every line from NuclidePhotonLines already lies above
// the cut-off; the test is repeated so that the sum never depends on how
// the list was gathered.
double photonSum(int32_t n) {
    const int32_t cutoff = EnergyCutoff();
    double s = 0.0;
    for (int32_t k = 1; k <= n; ++k)
        if (AboveCutoff(gEnergies[k], cutoff)) s = s + (TissueAbsorption(gEnergies[k]) * gEnergies[k]) * gYields[k];
    return s;
}

}  // namespace

PhotonDoseSum PreparePhotonDoseSum(int32_t z, int32_t a, int32_t i) {
    if (!IdentityInRange(z, a, i)) return {false, 0, 0.0};
    const int32_t n = NuclidePhotonLines(z, a, i, gEnergies, gYields);
    return {true, n, n > 0 ? photonSum(n) : 0.0};
}

double DoseRateFromSum(const PhotonDoseSum& prepared, double activityBq) {
    if (!prepared.identityInRange) return kNuclideNotFound;
    if (prepared.lineCount <= 0) return 0.0;
    const double d = prepared.sum * kDoseFactor * activityBq / kDoseFirstDivisor;
    if (d < 0) return kDoseNegativeResult;
    // Activities near the largest doubles overflow the product before the
    // two divisions bring it back into range: the same steps again with a
    // wider exponent range (the result is unchanged wherever the plain
    // steps stay finite).
    if (!std::isfinite(d) && std::isfinite(activityBq))
        return static_cast<double>(static_cast<long double>(prepared.sum) * kDoseFactor * activityBq /
                                   kDoseFirstDivisor / kDoseSecondDivisor);
    return d / kDoseSecondDivisor;
}

double DoseRatePerBecquerel(int32_t z, int32_t a, int32_t i) {
    const PhotonDoseSum p = PreparePhotonDoseSum(z, a, i);
    if (!p.identityInRange || p.lineCount < 0) return kNuclideNotFound;
    const double d = p.sum * kDoseFactor / kDoseFirstDivisor;
    if (d < 0) return kDoseNegativeResult;
    return d / kDoseSecondDivisor;
}

double DoseRateOfActivity(int32_t z, int32_t a, int32_t i, double activityBq) {
    return FiniteOrOutOfRange(DoseRateFromSum(PreparePhotonDoseSum(z, a, i), activityBq));
}

double PhotonSourceWeight(int32_t z, int32_t a, int32_t i) {
    if (!IdentityInRange(z, a, i)) return kNuclideNotFound;
    const int32_t n = NuclidePhotonLines(z, a, i, gEnergies, gYields);
    if (n <= 0) return 0.0;
    const int32_t cutoff = EnergyCutoff();
    double w = 0.0;
    for (int32_t k = 1; k <= n; ++k)
        if (AboveCutoff(gEnergies[k], cutoff)) w = w + gYields[k];
    if (w < 0) return kDoseNegativeResult;
    return w;
}

}  // namespace radphys
