// The loaded shield.
//
// One description lives for as long as the library: empty at load (slot 0
// holds row 0), replaced whole by every load that stores anything. The
// component list runs from slot 0 to the first slot whose row is below 1, or
// to the end of the kMaxShieldComponents slots; a shield is loaded when slot
// 0 holds a row. Weights are neither checked nor normalised.
//
// Two codes mean "no shield": the linear attenuation and the mean free paths
// report -11, the energy absorption and the line attenuation -13. Hosts tell
// the calls apart by these codes, so both are kept.
//
// Choices where the plain sums would mislead:
//  - A component whose coefficient lookup fails (a row outside 1..154 or
//    without points, an energy below 1 keV or above 20 MeV) ends the call
//    with that lookup's code; adding the code times the weight would report a
//    failure as a plausible coefficient. For the line attenuation this means
//    that a photon line below 1 keV, and the X-ray tables hold many, makes
//    the call return -10 unless the host raises the energy cut-off to 1000 eV
//    or more, which excludes those lines.
//  - Rows arrive as doubles and are truncated toward zero. Two kinds of
//    entry would go wrong on the way: a value too large for a 32-bit row
//    number (or infinite) cannot be converted, and a value between 0 and 1
//    continues the host's list but truncates to row 0, which would silently
//    end the stored list there and drop every component after it (a load
//    reporting three components, lookups summing one). Both are stored as
//    kUnknownRow, a row no table has, so that component's lookups fail with
//    -2 like any other unknown row.
//  - A density that is NaN is not positive (-11, nothing stored), and a NaN
//    row entry ends the component list like zero.
//  - Densities, thicknesses and weights are finite doubles of any size; a
//    result that leaves the range of doubles (1e300 g/cm^3 times a
//    coefficient, a thickness of 1e308 cm) gives -18, never an infinity or
//    a NaN.
#include "shielding/shield.h"

#include <cstdint>
#include <limits>

#include "base/capacities.h"
#include "base/result_range.h"
#include "base/settings.h"
#include "nuclides/nuclide_lookup.h"
#include "photons/nuclide_lines.h"
#include "coefficients/coefficient_lookup.h"
#include "coefficients/log_log_grid.h"

namespace radphys {

namespace {

struct ShieldDescription {
    double density = 0.0;    // g/cm^3
    double thickness = 0.0;  // cm
    int32_t componentRows[kMaxShieldComponents] = {};
    double componentWeights[kMaxShieldComponents] = {};
};

ShieldDescription gShield;

constexpr int32_t kNoRow = 0;
constexpr int32_t kUnknownRow = std::numeric_limits<int32_t>::max();

bool ShieldLoaded() { return gShield.componentRows[0] >= 1; }

// Truncates a positive row entry toward zero; entries that name no row of
// the int32 range, or would truncate to row 0, become kUnknownRow.
int32_t RowFromEntry(double entry) {
    constexpr double kFirstBeyondInt32 = 2147483648.0;  // 2^31
    if (entry >= 1.0 && entry < kFirstBeyondInt32) return static_cast<int32_t>(entry);
    return kUnknownRow;
}

// Adds w_j * coefficient of every component, in slot order, to `total`, for
// a positive energy. Returns 0, or the code of the first failing lookup (the
// sum itself may be negative with negative weights, so success is not told
// by its sign). The energy's logarithm is taken once for all components.
double AddComposition(double energyEv, CoefficientColumn column, double& total) {
    const double logEnergy = LogEnergyMeV(energyEv);
    for (int32_t j = 0; j < kMaxShieldComponents && gShield.componentRows[j] >= 1; ++j) {
        const double coefficient = RowLookupAtLogEnergy(gShield.componentRows[j], logEnergy, column);
        if (LookupFailed(coefficient)) return coefficient;
        total += gShield.componentWeights[j] * coefficient;
    }
    return 0.0;
}

}  // namespace

int32_t LoadShield(const double* a, const double* b) {
    if (!(a[0] > 0.0)) return kShieldDensityNotPositive;
    gShield.density = a[0];
    gShield.thickness = b[0];
    int32_t k = 1;
    for (; a[k] > 0.0; ++k) {
        gShield.componentRows[k - 1] = RowFromEntry(a[k]);
        gShield.componentWeights[k - 1] = b[k];
        if (k == kMaxShieldComponents) return kShieldTooManyComponents;
    }
    for (int32_t j = k - 1; j < kMaxShieldComponents; ++j) {
        gShield.componentRows[j] = kNoRow;
        gShield.componentWeights[j] = 0.0;
    }
    return k;
}

double ShieldLinearAttenuation(double energyEv) {
    if (!(energyEv > 0.0)) return kCoefficientEnergyOutOfRange;
    if (!ShieldLoaded()) return kNoShieldForAttenuation;
    double sum = 0.0;
    const double failure = AddComposition(energyEv, CoefficientColumn::kMassAttenuation, sum);
    if (LookupFailed(failure)) return failure;
    return FiniteOrOutOfRange(sum * gShield.density);
}

double ShieldEnergyAbsorption(double energyEv) {
    if (!(energyEv > 0.0)) return kCoefficientEnergyOutOfRange;
    if (!ShieldLoaded()) return kNoShieldForAbsorption;
    double sum = 0.0;
    const double failure = AddComposition(energyEv, CoefficientColumn::kMassEnergyAbsorption, sum);
    if (LookupFailed(failure)) return failure;
    return FiniteOrOutOfRange(sum);
}

double ShieldMeanFreePaths(double energyEv) {
    if (!(energyEv > 0.0)) return kCoefficientEnergyOutOfRange;
    const double attenuation = ShieldLinearAttenuation(energyEv);
    if (attenuation < 0.0) return attenuation;
    return FiniteOrOutOfRange(attenuation * gShield.thickness);
}

double ShieldLineAttenuation(int32_t z, int32_t a, int32_t i) {
    if (!ShieldLoaded()) return kNoShieldForAbsorption;
    if (!IdentityInRange(z, a, i)) return kNuclideNotFound;
    double energies[kLineListSize];
    double yields[kLineListSize];
    const int32_t lineCount = NuclidePhotonLines(z, a, i, energies, yields);
    if (lineCount <= 0) return 0.0;
    const int32_t cutoff = EnergyCutoff();
    double total = 0.0;
    for (int32_t k = 1; k <= lineCount; ++k) {
        if (!AboveCutoff(energies[k], cutoff)) continue;
        const double failure = AddComposition(energies[k], CoefficientColumn::kMassAttenuation, total);
        if (LookupFailed(failure)) return failure;
    }
    return FiniteOrOutOfRange(total);
}

}  // namespace radphys
