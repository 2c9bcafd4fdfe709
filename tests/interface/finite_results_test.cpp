// No export hands back an infinity or a NaN for finite arguments: results
// that leave the range of doubles are the code -18, and the inventory
// spectrum of masses whose activities overflow keeps its shares.
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <functional>
#include <limits>
#include <vector>

#include "base/capacities.h"
#include "support/one_point_inventory.h"
#include "support/photon_test_support.h"
#include "radphys.h"

namespace radphys {
namespace {

using photon_test::CallExport;
using testing_support::StoreOnePointInventory;

// Specific activity up to a common factor, ln 2 / (T1/2 x AWR), from
// dec-027_Co_060.endf and dec-055_Cs_137.endf.
double RelativeActivity(double halfLife, double awr) { return std::log(2.0) / (halfLife * awr); }
const double kCo60 = RelativeActivity(1.663442e8, 5.941896e1);
const double kCs137 = RelativeActivity(9.492526e8, 1.357310e2);

class FiniteResults : public ::testing::Test {
protected:
    void SetUp() override { RESETMEM(); }
    void TearDown() override {
        RESETMEM();
        const double none[2] = {0.0, 0.0};
        LOAD_SHIELD(none, none);  // density 0: refused, the earlier shield stays
    }
};

// Finite arguments whose result exceeds DBL_MAX (about 1.8e308), by hand:
// 1e308 g of Co-60 is 1e308 x 4.2e13 Bq; DBL_MAX Bq of Bi-209 (half-life
// about 6e26 s) is DBL_MAX x 2.9e8 g; lead's mu/rho at 100 keV is 5.5 cm^2/g, times a density or
// weight of 1e308 (and the mean free paths of 1e308 cm of lead).
TEST_F(FiniteResults, OverflowingResultsAreTheCodeMinus18) {
    const double lead[] = {1e308, 82.0, 0.0};
    const double leadThickness[] = {1.0, 1.0};
    const double thickLead[] = {11.35, 82.0, 0.0};
    const double thickLeadThickness[] = {1e308, 1.0};
    const int32_t rows[] = {82, 82, 0};
    const double energies[] = {1e5, 1e5, 0.0};
    const double weights[] = {1e308, 1e308, 0.0};

    const struct {
        const char* what;
        std::function<double()> call;
    } cases[] = {
        {"GETBEQ 1e308 g Co-60", [] { return GETBEQ(27, 60, 0, 1e308); }},
        {"GETTOXIC 1e308 g Co-60", [] { return GETTOXIC(27, 60, 0, 1e308); }},
        {"GETMASS DBL_MAX Bq Bi-209", [] { return GETMASS(83, 209, 0, DBL_MAX); }},
        {"GETMAT_ATTEN weights 1e308", [&] { return GETMAT_ATTEN(rows, energies, weights); }},
        {"GETMAT_ATTEN_ENG weights 1e308",
         [&] {
             return MathFuncs::MyMathFuncs::GETMAT_ATTEN_ENG(const_cast<int32_t*>(rows), const_cast<double*>(energies),
                                                             const_cast<double*>(weights));
         }},
        {"PHOTONATTEN density 1e308",
         [&] {
             EXPECT_EQ(LOAD_SHIELD(lead, leadThickness), 2);
             return MathFuncs::MyMathFuncs::PHOTONATTEN(1e5);
         }},
        {"GETMFP thickness 1e308",
         [&] {
             EXPECT_EQ(LOAD_SHIELD(thickLead, thickLeadThickness), 2);
             return MathFuncs::MyMathFuncs::GETMFP(1e5);
         }},
    };
    for (const auto& c : cases) EXPECT_EQ(c.call(), -18.0) << c.what;
}

// Where the defined order of steps overflows on the way but the result fits,
// the result comes back: GETMASS of DBL_MAX Bq of Pb-210 (M x A overflows,
// the mass is about 6e295 g) and GETSV of DBL_MAX Bq of Co-60 (3.4 x A
// overflows before the divisions, the dose rate is about 6e295 Sv/h), each
// linear in the activity.
TEST_F(FiniteResults, IntermediateOverflowStillGivesTheResult) {
    const long double mass = static_cast<long double>(GETMASS(82, 210, 0, 1.0)) * DBL_MAX;
    EXPECT_NEAR(GETMASS(82, 210, 0, DBL_MAX), static_cast<double>(mass), 1e-12 * static_cast<double>(mass));
    const long double dose = static_cast<long double>(GETDOSE(27, 60, 0)) * DBL_MAX;
    EXPECT_NEAR(GETSV(27, 60, 0, DBL_MAX), static_cast<double>(dose), 1e-12 * static_cast<double>(dose));
}

// Masses near the largest doubles: their activities overflow, their shares
// do not. 1e307 g each of Co-60 and Cs-137 give the spectrum of 1 g each:
// the 1332 keV line at 0.999826 x Co-60's share of the activity.
TEST_F(FiniteResults, InventorySharesOfHugeMassesStayFinite) {
    ASSERT_EQ(StoreOnePointInventory({{270060, 1e307}, {550137, 1e307}}), 0);
    const auto huge = CallExport(GETPHOTONS, 0, 0, 0);
    ASSERT_GT(huge.result, 0);
    bool found = false;
    for (const auto& line : huge.lines) {
        EXPECT_TRUE(std::isfinite(line.yield)) << line.energy;
        if (line.energy == 1332492.0) {
            found = true;
            EXPECT_NEAR(line.yield, 0.999826 * kCo60 / (kCo60 + kCs137), 1e-9);
        }
    }
    EXPECT_TRUE(found);

    ASSERT_EQ(StoreOnePointInventory({{270060, 1.0}, {550137, 1.0}}), 0);
    const auto plain = CallExport(GETPHOTONS, 0, 0, 0);
    ASSERT_EQ(plain.result, huge.result);
    for (size_t k = 0; k < plain.lines.size(); ++k) {
        EXPECT_EQ(huge.lines[k].energy, plain.lines[k].energy);
        EXPECT_NEAR(huge.lines[k].yield, plain.lines[k].yield, 1e-14 * plain.lines[k].yield);
    }
}

// A stored mass that is no finite number (sums of amounts near the largest
// doubles) leaves no share of the activity: -18, arrays untouched, where the
// spectrum used to come back empty as if nothing decayed.
TEST_F(FiniteResults, InventoryWithAnInfiniteMassIsOutOfRange) {
    ASSERT_EQ(StoreOnePointInventory({{550137, 1.0}, {270060, 1.0}}), 0);
    const double inf = std::numeric_limits<double>::infinity();
    ASSERT_EQ(StoreOnePointInventory({{550137, 1.0}, {270060, inf}}), 0);
    for (auto spectrum : {GETGAMMA, GETPHOTONS}) {
        const auto call = CallExport(spectrum, 0, 0, 0);
        EXPECT_EQ(call.result, -18);
    }
}

// DECAY of a finite amount whose activities overflow: masses are stored and
// read out in mode 1; in the activity and dose-rate modes the call reports
// -18 with the table all 0 instead of cells of infinity.
TEST_F(FiniteResults, DecayCellsBeyondTheRangeOfDoublesAreRefused) {
    std::vector<double> table(static_cast<size_t>(kDecayTableRows) * kDecayTableColumns, 7.0);
    EXPECT_EQ(DECAY(table.data(), 27, 60, 0, 1e300, 0.0, 0.0, 1, 1), 1);
    EXPECT_EQ(table[kDecayTableColumns + 1], 1e300);
    for (int32_t mode : {2, 3}) {
        RESETMEM();
        std::fill(table.begin(), table.end(), 7.0);
        EXPECT_EQ(DECAY(table.data(), 27, 60, 0, 1e300, 0.0, 0.0, 1, mode), -18) << mode;
        EXPECT_TRUE(std::all_of(table.begin(), table.end(), [](double v) { return v == 0.0; })) << mode;
        // The masses are in the store; the spectrum reads them.
        const auto spectrum = CallExport(GETGAMMA, 0, 0, 0);
        EXPECT_EQ(spectrum.result, 6) << mode;
    }
}

}  // namespace
}  // namespace radphys
