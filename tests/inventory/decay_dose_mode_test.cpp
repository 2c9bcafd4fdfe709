// DECAY's dose-rate mode (3): every cell is GETSV of GETBEQ of the stored mass.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "base/capacities.h"
#include "radphys.h"

namespace {

constexpr int kColumns = radphys::kDecayTableColumns;

class DecayDoseMode : public ::testing::Test {
protected:
    void SetUp() override {
        RESETMEM();
        SETENERGYMIN(0);
    }
    void TearDown() override {
        RESETMEM();
        SETENERGYMIN(0);
    }
    std::vector<double> table = std::vector<double>(radphys::kDecayTableRows * kColumns, 0.0);
    double cell(int r, int c) const { return table[kColumns * r + c]; }

    struct Parent {
        int z, a, i;
        double grams;
    };
    // Decays the parents in turn on one grid and mode; returns the last result.
    int decayAll(const std::vector<Parent>& parents, double start, double end, int points, int mode) {
        RESETMEM();
        int result = 0;
        for (const Parent& p : parents) result = DECAY(table.data(), p.z, p.a, p.i, p.grams, start, end, points, mode);
        return result;
    }
};

TEST_F(DecayDoseMode, CobaltSixtyAfterOneSecond) {
    ASSERT_EQ(decayAll({{27, 60, 0, 1.0}}, 0, 1, 1, 1), 2);
    const double mass = cell(1, 1);
    EXPECT_NEAR(mass, 1.0, 1e-8);
    EXPECT_LT(mass, 1.0);  // one second of decay

    ASSERT_EQ(decayAll({{27, 60, 0, 1.0}}, 0, 1, 1, 3), 2);
    EXPECT_EQ(cell(0, 1), 270060.0);
    EXPECT_EQ(cell(0, 2), 280060.0);
    EXPECT_EQ(cell(1, 0), 1.0);
    // 4.19e13 Bq x 3.37e-13 Sv/h per Bq: about 14 Sv/h at 1 m.
    EXPECT_EQ(cell(1, 1), GETSV(27, 60, 0, GETBEQ(27, 60, 0, mass)));
    EXPECT_NEAR(cell(1, 1), 14.1, 0.1);
    EXPECT_EQ(cell(1, 2), 0.0);  // stable Ni-60
    // The dose routines never answer for the stored inventory.
    EXPECT_EQ(GETDOSE(0, 0, 0), -2.0);
    EXPECT_EQ(GETSV(0, 0, 0, 1.0), -2.0);
    EXPECT_EQ(GETMCNPWT(0, 0, 0), -2.0);
}

// The reference: for a mixture on a full grid, every cell equals GETSV of
// GETBEQ of the mode-1 mass of the same cell, computed cell by cell.
TEST_F(DecayDoseMode, EveryCellIsGetsvOfTheStoredActivity) {
    const std::vector<Parent> mixture = {{92, 238, 0, 1.0}, {55, 137, 0, 0.5}, {27, 60, 1, 2.0}, {2, 5, 0, 1e-3}};
    const int columns = decayAll(mixture, 1.0, 3.15e10, 200, 1);
    ASSERT_GT(columns, 20);
    const std::vector<double> masses = table;
    ASSERT_EQ(decayAll(mixture, 1.0, 3.15e10, 200, 3), columns);
    for (int c = 0; c <= columns; ++c) ASSERT_EQ(cell(0, c), masses[c]) << "code of column " << c;
    for (int r = 1; r <= 200; ++r) ASSERT_EQ(cell(r, 0), masses[kColumns * r]) << "time of row " << r;
    bool sawNeutron = false;
    for (int c = 1; c <= columns; ++c) {
        const int code = static_cast<int>(masses[c]);
        const int z = code / 10000, i = code / 1000 - 10 * z, a = code - 1000 * (code / 1000);
        if (code == 1) sawNeutron = true;
        for (int r = 1; r <= 200; ++r) {
            // The free neutron, which no export can name, has no photon lines.
            const double expected = code == 1 ? 0.0 : GETSV(z, a, i, GETBEQ(z, a, i, masses[kColumns * r + c]));
            ASSERT_EQ(cell(r, c), expected) << "code " << code << " row " << r;
        }
    }
    // He-5's alpha branch leaves a free neutron.
    ASSERT_TRUE(sawNeutron);
}

TEST_F(DecayDoseMode, CaesiumDoseSitsInBariumMetastable) {
    const int columns = decayAll({{55, 137, 0, 1.0}}, 3.15e7, 3.15e9, 5, 3);
    ASSERT_EQ(columns, 3);
    EXPECT_EQ(cell(0, 1), 550137.0);
    EXPECT_EQ(cell(0, 2), 560137.0);
    EXPECT_EQ(cell(0, 3), 561137.0);
    for (int r = 2; r <= 5; ++r) {
        EXPECT_EQ(cell(r, 2), 0.0);                     // stable Ba-137
        EXPECT_GT(cell(r, 3), 1e4 * cell(r, 1));        // 661.66 keV of Ba-137m vs Cs-137's 283.5 keV
        // Ba-137m's activity is 0.947 of Cs-137's; its dose per Bq about 1.01e-13.
        const double csActivity = GETBEQ(55, 137, 0, 1.0) * std::pow(2.0, -cell(r, 0) / HALFLIFE(55, 137, 0));
        EXPECT_NEAR(cell(r, 3) / (csActivity * 0.947), GETDOSE(56, 137, 1), GETDOSE(56, 137, 1) * 1e-3);
    }
}

TEST_F(DecayDoseMode, ACutoffChangeBetweenCallsRecomputesEveryColumn) {
    ASSERT_EQ(decayAll({{55, 137, 0, 1.0}}, 0, 3.15e9, 3, 3), 3);
    const std::vector<double> before = table;
    const double bariumAllLines = GETDOSE(56, 137, 1);
    // Above Cs-137's own 283.5 keV line and below Ba-137m's 661.66 keV line:
    // Cs-137 keeps no line, Ba-137m loses its X-rays.
    SETENERGYMIN(300000);
    const double ratio = GETDOSE(56, 137, 1) / bariumAllLines;
    ASSERT_LT(ratio, 0.95);
    ASSERT_EQ(DECAY(table.data(), 27, 60, 0, 1e-6, 0, 3.15e9, 3, 3), 5);
    for (int r = 1; r <= 3; ++r) {
        EXPECT_GT(before[kColumns * r + 1], 0.0);
        EXPECT_EQ(cell(r, 1), 0.0);
    }
    for (int r = 2; r <= 3; ++r)  // Ba-137m is absent at time 0
        EXPECT_NEAR(cell(r, 3), before[kColumns * r + 3] * ratio, before[kColumns * r + 3] * 1e-12);
}

}  // namespace
