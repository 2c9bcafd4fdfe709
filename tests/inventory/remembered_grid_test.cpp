// The store's remembered grid as a host sees it through the exports: a grid
// that ends at t = 0 is remembered like any other, a call on another grid
// empties the store, and a refused call leaves the inventory spectrum
// exactly as it was.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "base/capacities.h"
#include "support/photon_test_support.h"
#include "radphys.h"

namespace radphys {
namespace {

using photon_test::CallExport;

constexpr size_t kCells = static_cast<size_t>(kDecayTableRows) * kDecayTableColumns;

// Specific activity up to a common factor: ln 2 / (half-life x AWR), from
// dec-027_Co_060.endf and dec-055_Cs_137.endf (T1/2 in s, AWR).
double RelativeActivity(double halfLife, double awr) { return std::log(2.0) / (halfLife * awr); }
const double kCo60Share = RelativeActivity(1.663442e8, 5.941896e1) /
                          (RelativeActivity(1.663442e8, 5.941896e1) + RelativeActivity(9.492526e8, 1.357310e2));
constexpr double kCo60Line1332Yield = 0.999826;  // 1332492 eV

class RememberedGridTest : public ::testing::Test {
protected:
    std::vector<double> table = std::vector<double>(kCells, 0.0);
    void SetUp() override { RESETMEM(); }
    void TearDown() override { RESETMEM(); }

    // 1 g of Cs-137 and 1 g of Co-60 on a grid of 5 points that all lie at
    // t = 0: each parent alone, unchanged.
    void StoreCs137AndCo60AtTimeZero() {
        ASSERT_EQ(DECAY(table.data(), 55, 137, 0, 1.0, 0.0, 0.0, 5, 1), 1);
        ASSERT_EQ(DECAY(table.data(), 27, 60, 0, 1.0, 0.0, 0.0, 5, 1), 2);
    }
};

TEST_F(RememberedGridTest, AGridEndingAtZeroIsRemembered) {
    StoreCs137AndCo60AtTimeZero();
    EXPECT_EQ(table[kDecayTableColumns * 5 + 1], 1.0);  // Cs-137 at row 5, t = 0
    EXPECT_EQ(table[kDecayTableColumns * 5 + 2], 1.0);  // Co-60
    // Another grid: refused with -6 and the store emptied, not merged.
    EXPECT_EQ(DECAY(table.data(), 27, 60, 0, 1.0, 0.0, 3.15e9, 3, 1), -6);
    EXPECT_EQ(GETPHOTONS(table.data(), table.data() + 1000, 0, 0, 0), -2);
    // The next call takes over its own grid; the first call of the mixture
    // ended at 0, so nothing of it survives.
    EXPECT_EQ(DECAY(table.data(), 27, 60, 0, 1.0, 0.0, 3.15e9, 3, 1), 2);
    EXPECT_EQ(table[1], 270060.0);
    EXPECT_EQ(table[2], 280060.0);
}

TEST_F(RememberedGridTest, RefusedCallsLeaveTheInventorySpectrumAsItWas) {
    StoreCs137AndCo60AtTimeZero();
    const auto before = CallExport(GETPHOTONS, 0, 0, 0);
    ASSERT_GT(before.result, 0);
    // The 1332 keV line is Co-60's alone: its yield times Co-60's share of
    // the activity of 1 g of each.
    bool found = false;
    for (const auto& line : before.lines) {
        if (line.energy != 1332492.0) continue;
        found = true;
        EXPECT_NEAR(line.yield, kCo60Line1332Yield * kCo60Share, 1e-9);
    }
    EXPECT_TRUE(found);

    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        double start, end;
        int32_t points, expected;
    } refused[] = {{0.0, 100.0, 0, -4}, {0.0, 100.0, 1001, -4}, {10.0, 5.0, 5, -5}, {nan, 5.0, 5, -5},
                   {0.0, -1.0, 5, -5}};
    for (const auto& c : refused) {
        SCOPED_TRACE(testing::Message() << c.start << ".." << c.end << " x" << c.points);
        for (int32_t mode : {0, 1, 3}) {
            EXPECT_EQ(DECAY(table.data(), 55, 137, 0, 1.0, c.start, c.end, c.points, mode), c.expected);
            const auto after = CallExport(GETPHOTONS, 0, 0, 0);
            ASSERT_EQ(after.result, before.result);
            for (size_t k = 0; k < before.lines.size(); ++k) {
                EXPECT_EQ(after.lines[k].energy, before.lines[k].energy);
                EXPECT_EQ(after.lines[k].yield, before.lines[k].yield);
            }
        }
    }
    // The store still takes calls on its own grid.
    EXPECT_EQ(DECAY(table.data(), 55, 137, 0, 1.0, 0.0, 0.0, 5, 1), 2);
    EXPECT_EQ(table[kDecayTableColumns * 5 + 1], 2.0);
}

// An amount that would carry the store's total beyond its range is refused
// like any other amount: on an empty store it leaves no grid behind, so the
// next call is judged on its own grid rather than refused with -6.
TEST_F(RememberedGridTest, AnAmountBeyondTheStoresRangeLeavesNoGrid) {
    EXPECT_EQ(DECAY(table.data(), 27, 60, 0, 1e301, 0.0, 0.0, 1, 1), -3);
    EXPECT_EQ(DECAY(table.data(), 27, 60, 0, 1.0, 0.0, 100.0, 2, 1), 2);
}

// A call that passes the checks but fails later (absent parent) fixes the
// grid of the empty store all the same: the mixture's later calls are judged
// against it.
TEST_F(RememberedGridTest, AFailedChainStillFixesTheGrid) {
    EXPECT_EQ(DECAY(table.data(), 27, 1, 0, 1.0, 0.0, 0.0, 2, 1), 98);
    EXPECT_EQ(DECAY(table.data(), 27, 60, 0, 1.0, 0.0, 100.0, 2, 1), -6);
    EXPECT_EQ(DECAY(table.data(), 27, 60, 0, 1.0, 0.0, 100.0, 2, 1), 2);
}

}  // namespace
}  // namespace radphys
