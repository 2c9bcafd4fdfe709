// Build-up factor table.
//
// The host tabulates B over depth rows (mean free paths, largest first) and
// energy columns (ascending). The table is stored by energy column, and two
// rows are appended after the last depth row, each with depth 0 and B = 1 in
// every column, so that between the smallest tabulated depth and the surface
// the factor runs linearly to 1.
//
// Lookup: ln B is interpolated linearly in the energy itself (not in ln E)
// within the bracketing columns, and extrapolated along the last two columns
// above the last energy; then B is interpolated linearly in depth between the
// two bracketing rows. A depth or energy equal to a tabulated one returns
// that row's or column's factor.
//
// Choices where the plain algorithm has no sound answer:
//  - Every depth count from 3 to 500 loads: the store has room for 500 rows
//    plus the two appended ones (kBuildupStoredDepthRows), so 499 and 500
//    behave like any other count.
//  - An energy below the first tabulated energy would bracket column 0,
//    which holds the depths rather than factors; it is refused with the
//    energy code (-13), like an energy that is not positive.
//  - A NaN depth lies outside the table (-10), a NaN energy is not positive
//    (-13), and a NaN build-up factor is not positive (-13 from the load):
//    none of them can come back as a factor. Depth headers that leave no
//    finite depth weight (infinite or NaN headers, or neighbours whose
//    difference overflows) give -10 for the depths they bracket; a factor
//    that would not be finite gives -14.
//  - Depth 0 gives B = 1 only when every tabulated depth is above 0: it then
//    falls between the smallest depth and the appended rows. Depth headers
//    are not checked, so with a header at or below 0, depth 0 is bracketed by
//    the first row whose depth lies below 0 and the row before it, like any
//    other depth (depths {10, 5, -3} give row 2's factor pulled 3/8 of the
//    way toward row 3's).
//  - Energy headers are not checked. Where the last two are equal, an energy
//    at or above them has no bracket to interpolate in and gets -14, the code
//    of a factor that cannot be given.
#include "shielding/buildup_table.h"

#include <cmath>
#include <cstring>

#include "base/capacities.h"

namespace radphys {

namespace {

// ln B beyond this would overflow exp() toward infinity.
constexpr double kMaxLogFactor = 700.0;

constexpr int32_t kEnergyColumns = kMaxBuildupDimension + 1;  // column 0: the depths

struct BuildupTable {
    int32_t mfpCount = 0;     // depth rows loaded; 0: no table
    int32_t energyCount = 0;  // energy columns loaded; 0: no table
    // grid[j][i]: energy column j, depth row i. Row 0 holds the energies,
    // column 0 the depths; rows mfpCount + 1 and + 2 are the appended ones.
    double grid[kEnergyColumns][kBuildupStoredDepthRows] = {};
};

BuildupTable gTable;

double Depth(int32_t row) { return gTable.grid[0][row]; }
double Energy(int32_t column) { return gTable.grid[column][0]; }
double Factor(int32_t row, int32_t column) { return gTable.grid[column][row]; }

void Unload() {
    gTable.mfpCount = 0;
    gTable.energyCount = 0;
}

}  // namespace

static_assert(kBuildupStoredDepthRows >= kMaxBuildupDimension + 3,
              "the store needs room for row 0, the depth rows and the two appended rows");

int32_t LoadBuildupTable(const double* table, int32_t mfpCount, int32_t energyCount) {
    Unload();
    if (mfpCount > kMaxBuildupDimension || energyCount > kMaxBuildupDimension) return kBuildupDimensionTooLarge;
    if (mfpCount < 3 || energyCount < 3) return kBuildupDimensionTooSmall;

    std::memset(gTable.grid, 0, sizeof gTable.grid);
    gTable.mfpCount = mfpCount;
    gTable.energyCount = energyCount;
    for (int32_t i = 0; i <= mfpCount; ++i) {
        for (int32_t j = 0; j <= energyCount; ++j) {
            const double value = table[i * kBuildupHostStride + j];
            if (i >= 1 && j >= 1 && !(value > 0.0)) {
                Unload();
                return kBuildupFactorNotPositive;
            }
            gTable.grid[j][i] = value;
        }
    }
    for (int32_t i = mfpCount + 1; i <= mfpCount + 2; ++i) {
        gTable.grid[0][i] = 0.0;
        for (int32_t j = 1; j <= energyCount; ++j) gTable.grid[j][i] = 1.0;
    }
    return kBuildupLoaded;
}

double BuildupFactor(double energy, double depthMfp) {
    const int32_t mfpCount = gTable.mfpCount;
    const int32_t energyCount = gTable.energyCount;
    if (mfpCount <= 0 || energyCount <= 0) return kBuildupUnavailable;
    if (!(depthMfp >= 0.0 && depthMfp <= Depth(1))) return kBuildupDepthOutside;
    if (!(energy > 0.0) || std::isinf(energy) || energy < Energy(1)) return kBuildupEnergyInvalid;

    // Depth bracket: row r at the larger depth, row r + 1 at the smaller; at
    // depth 0 both are appended rows (B = 1). Since depthMfp <= d_1, the first
    // row whose depth lies below depthMfp is row 2 or later, and the row
    // before it lies at or above depthMfp: the denominator is positive.
    int32_t r = mfpCount + 1;
    double m = 1.0;
    for (int32_t i = 1; i <= mfpCount + 1; ++i) {
        if (depthMfp > Depth(i)) {
            r = i - 1;
            m = (depthMfp - Depth(i)) / (Depth(i - 1) - Depth(i));
            break;
        }
    }
    // Depth headers are not checked at load. An infinite or NaN header, or
    // two so far apart that their difference overflows, leaves no weight
    // (inf/inf, x/NaN): such a depth cannot be placed in the table.
    if (!std::isfinite(m)) return kBuildupDepthOutside;

    // Energy bracket: columns q and q + 1; above the last energy the last two.
    int32_t q = energyCount - 1;
    for (int32_t j = 1; j <= energyCount; ++j) {
        if (energy < Energy(j)) {
            q = j - 1;
            break;
        }
    }
    // The bracket has non-zero width except where the host repeated its last
    // energy: at or above it there is nothing to interpolate in, and an
    // infinite or undefined weight would turn into a factor of 0 or NaN.
    const double w = (energy - Energy(q)) / (Energy(q + 1) - Energy(q));
    if (!std::isfinite(w)) return kBuildupUnavailable;

    // ln B linear in energy. The logarithm of each factor is taken on its own
    // (not of their ratio, which can underflow or overflow for factors the
    // loader accepts, such as a denormal beside ordinary values), and a
    // result that is not a number fails like one beyond the limit.
    const double logUpper = std::log(Factor(r, q)) + w * (std::log(Factor(r, q + 1)) - std::log(Factor(r, q)));
    if (!(logUpper <= kMaxLogFactor)) return kBuildupUnavailable;
    const double logLower =
        std::log(Factor(r + 1, q)) + w * (std::log(Factor(r + 1, q + 1)) - std::log(Factor(r + 1, q)));
    if (!(logLower <= kMaxLogFactor)) return kBuildupUnavailable;

    const double lower = std::exp(logLower);
    const double factor = lower + (std::exp(logUpper) - lower) * m;
    // Both factors are below e^700 and 0 < m <= 1, so this holds for every
    // table the loader accepts; it stays as the guarantee that no factor
    // comes back as NaN or infinite.
    if (!std::isfinite(factor)) return kBuildupUnavailable;
    return factor;
}

}  // namespace radphys
