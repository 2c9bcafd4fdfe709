// Build-up factor table (LOAD_BUILDUPT, GETBUILDUP) and Taylor coefficient
// sets (LOAD_TAYLORS). Expected factors are worked out by hand from the small
// table below: ln B linear in energy, B linear in depth, B = 1 at depth 0.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "base/capacities.h"
#include "radphys.h"
#include "shielding/taylor_sets.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// A host array in the layout LOAD_BUILDUPT reads: entry (i, j) at i*501 + j.
struct HostTable {
    std::vector<double> cells;
    explicit HostTable(int32_t mfpCount) : cells((mfpCount + 1) * radphys::kBuildupHostStride, 0.0) {}
    double& at(int32_t i, int32_t j) { return cells[i * radphys::kBuildupHostStride + j]; }
};

// Depths 10, 4, 1 mean free paths; energies 100, 200, 400 (any unit).
//            E=100  E=200  E=400
//   d=10      20     40     30
//   d=4        6      9      8
//   d=1      1.5    2.0    1.8
HostTable SmallTable() {
    HostTable t(3);
    const double energies[] = {100, 200, 400};
    const double depths[] = {10, 4, 1};
    const double factors[3][3] = {{20, 40, 30}, {6, 9, 8}, {1.5, 2.0, 1.8}};
    for (int j = 1; j <= 3; ++j) t.at(0, j) = energies[j - 1];
    for (int i = 1; i <= 3; ++i) {
        t.at(i, 0) = depths[i - 1];
        for (int j = 1; j <= 3; ++j) t.at(i, j) = factors[i - 1][j - 1];
    }
    return t;
}

// Every test leaves no table loaded, the state at load: a load that fails
// on its counts reads nothing and unloads.
class BuildupTest : public ::testing::Test {
protected:
    void SetUp() override { Unload(); }
    void TearDown() override { Unload(); }
    static void Unload() {
        const double unused[1] = {0};
        ASSERT_EQ(LOAD_BUILDUPT(unused, 2, 3), -12);
    }
    void LoadSmall() {
        HostTable t = SmallTable();
        ASSERT_EQ(LOAD_BUILDUPT(t.cells.data(), 3, 3), 0);
    }
};

TEST_F(BuildupTest, InterpolatesInDepthAndEnergyAsWorkedByHand) {
    LoadSmall();
    struct Case {
        double energy, depth, expected;
        const char* what;
    };
    const Case cases[] = {
        {200, 4, 9.0, "tabulated point"},
        {400, 10, 30.0, "largest depth, last energy"},
        {150, 4, std::sqrt(6.0 * 9.0), "halfway in energy: geometric mean"},
        {125, 1, 1.5 * std::pow(2.0 / 1.5, 0.25), "a quarter of the way in energy"},
        {200, 7, 9.0 + (40.0 - 9.0) * 0.5, "halfway in depth"},
        {150, 7, std::sqrt(54.0) + (std::sqrt(800.0) - std::sqrt(54.0)) * 0.5, "both"},
        {200, 0.25, 1.0 + (2.0 - 1.0) * 0.25, "below the smallest depth runs to B = 1"},
        {300, 0.5, 1.0 + (std::sqrt(2.0 * 1.8) - 1.0) * 0.5, "below the smallest depth, between energies"},
        {600, 4, 9.0 * (8.0 / 9.0) * (8.0 / 9.0), "above the last energy: extrapolated from the last two"},
        {800, 2.5, 2.0 * std::pow(0.9, 3.0) + (9.0 * std::pow(8.0 / 9.0, 3.0) - 2.0 * std::pow(0.9, 3.0)) * 0.5,
         "extrapolated in energy, interpolated in depth"},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(GETBUILDUP(c.energy, c.depth), c.expected, 1e-12 * c.expected) << c.what;
}

TEST_F(BuildupTest, DepthZeroGivesExactlyOne) {
    LoadSmall();
    for (double e : {100.0, 150.0, 400.0, 1000.0}) EXPECT_EQ(GETBUILDUP(e, 0.0), 1.0) << e;
}

// Depth 0 meets the appended B = 1 rows only when every tabulated depth is
// above 0. With depths 10, 5, -3 it lies between rows 2 and 3 like any other
// depth: at E = 100, 1.5 + (6 - 1.5) x (0 - (-3)) / (5 - (-3)) = 3.1875.
TEST_F(BuildupTest, DepthZeroIsInterpolatedWhenAHeaderLiesBelowZero) {
    HostTable t = SmallTable();
    t.at(2, 0) = 5;
    t.at(3, 0) = -3;
    ASSERT_EQ(LOAD_BUILDUPT(t.cells.data(), 3, 3), 0);
    EXPECT_DOUBLE_EQ(GETBUILDUP(100, 0), 3.1875);
}

// Depth headers are taken as loaded; where they leave no finite depth weight
// (an infinite or NaN header, or neighbours whose difference overflows) the
// lookup gives -10, never NaN. Depths above such a bracket still interpolate.
TEST_F(BuildupTest, DepthHeadersWithoutAFiniteWeightGiveACode) {
    const struct {
        double d1, d2, d3;
        double depth, expected;
    } cases[] = {
        {10, -kInf, 1, 5, -10},       {10, -kInf, 1, 0, -10},
        {10, kNaN, 1, 5, -10},        {10, kNaN, 1, 0.5, 1 + (1.5 - 1) * 0.5},  // below the NaN row: rows 3, 4
        {1.7e308, -1e308, 1, 1.5e308, -10},
        {10, 4, kInf, 5, 6 + (20 - 6) * (5 - 4) / 6.0},  // row 3 is never reached above 4
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.d1 << ", " << c.d2 << ", " << c.d3 << " at " << c.depth);
        HostTable t = SmallTable();
        t.at(1, 0) = c.d1;
        t.at(2, 0) = c.d2;
        t.at(3, 0) = c.d3;
        ASSERT_EQ(LOAD_BUILDUPT(t.cells.data(), 3, 3), 0);
        for (double energy : {100.0, 150000.0}) {
            const double b = GETBUILDUP(energy, c.depth);
            EXPECT_TRUE(std::isfinite(b)) << energy;
            if (energy == 100.0) {
                EXPECT_DOUBLE_EQ(b, c.expected);
            }
        }
    }
}

TEST_F(BuildupTest, RefusesLookupsOutsideTheTableInOrder) {
    EXPECT_EQ(GETBUILDUP(200, 4), -14) << "no table loaded";
    EXPECT_EQ(GETBUILDUP(0, -1), -14) << "the table check comes first";
    LoadSmall();
    struct Case {
        double energy, depth, expected;
    };
    const Case cases[] = {
        {200, std::nextafter(10.0, 11.0), -10}, {200, -1e-9, -10}, {200, kNaN, -10}, {200, kInf, -10},
        {0, 11, -10},  // depth before energy
        {0, 4, -13},   {-5, 4, -13},   {kNaN, 4, -13},
        {99.999, 4, -13},  // below the first energy: column 0 holds depths, not factors
        {99.999, 0, -13},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GETBUILDUP(c.energy, c.depth), c.expected) << "E " << c.energy << " depth " << c.depth;
    EXPECT_NEAR(GETBUILDUP(100, 4), 6.0, 1e-12) << "the first energy itself is inside";
}

TEST_F(BuildupTest, HugeInterpolatedFactorIsRefused) {
    HostTable t = SmallTable();
    t.at(1, 2) = 1e305;  // ln B = 702.3 at depth 10, E = 200
    ASSERT_EQ(LOAD_BUILDUPT(t.cells.data(), 3, 3), 0);
    EXPECT_EQ(GETBUILDUP(200, 10), -14) << "upper row";
    EXPECT_EQ(GETBUILDUP(200, 7), -14);
    EXPECT_GT(GETBUILDUP(200, 4), 0) << "rows below are fine";
    t.at(1, 2) = 40;
    t.at(2, 2) = 1e305;
    ASSERT_EQ(LOAD_BUILDUPT(t.cells.data(), 3, 3), 0);
    EXPECT_EQ(GETBUILDUP(200, 2), -14) << "lower row";
}

TEST_F(BuildupTest, EveryLoadFailureLeavesNoTable) {
    struct Case {
        int32_t mfpCount, energyCount;
        int i, j;  // cell to spoil (0, 0: none)
        double value;
        int32_t expected;
        const char* what;
    };
    const Case cases[] = {
        {2, 3, 0, 0, 0, -12, "two depth rows"},
        {3, 2, 0, 0, 0, -12, "two energies"},
        {-1, 3, 0, 0, 0, -12, "negative count"},
        {501, 3, 0, 0, 0, -11, "501 depth rows"},
        {3, 501, 0, 0, 0, -11, "501 energies"},
        {501, 2, 0, 0, 0, -11, "too large is checked before too small"},
        {3, 3, 2, 2, 0.0, -13, "a zero factor"},
        {3, 3, 3, 3, -1.0, -13, "a negative factor"},
        {3, 3, 1, 1, kNaN, -13, "a NaN factor"},
    };
    for (const Case& c : cases) {
        LoadSmall();
        HostTable t = SmallTable();
        if (c.i != 0) t.at(c.i, c.j) = c.value;
        EXPECT_EQ(LOAD_BUILDUPT(t.cells.data(), c.mfpCount, c.energyCount), c.expected) << c.what;
        EXPECT_EQ(GETBUILDUP(200, 4), -14) << c.what << ": the earlier table is gone";
    }
}

TEST_F(BuildupTest, HeadersAreNotCheckedOnlyFactors) {
    HostTable t = SmallTable();
    t.at(0, 0) = 0.0;   // corner
    t.at(0, 1) = -5.0;  // an energy header
    t.at(3, 0) = 0.0;   // a depth header
    EXPECT_EQ(LOAD_BUILDUPT(t.cells.data(), 3, 3), 0);
}

// Headers are taken as given, but a lookup never reports a number that is not
// a build-up factor: with the last two energies equal, an energy at or above
// them has no bracket of non-zero width to interpolate in (the weight would be
// infinite or undefined), so no factor exists there. Falling factors used to
// come back as 0 instead.
TEST_F(BuildupTest, RepeatedLastEnergyHasNoFactorAtOrAboveIt) {
    HostTable t = SmallTable();
    t.at(0, 2) = 400.0;  // energies 100, 400, 400; factors fall from column 2 to 3
    ASSERT_EQ(LOAD_BUILDUPT(t.cells.data(), 3, 3), 0);
    for (double depth : {0.5, 4.0, 7.0}) {
        EXPECT_EQ(GETBUILDUP(400, depth), -14) << depth;
        EXPECT_EQ(GETBUILDUP(500, depth), -14) << depth;
    }
    EXPECT_NEAR(GETBUILDUP(250, 4), 6.0 * std::sqrt(9.0 / 6.0), 1e-12) << "halfway below the repeated energy";
}

// With 499 or 500 depth rows the two appended rows still fit: the smallest
// depth interpolates toward B = 1 and depth 0 gives 1.
TEST_F(BuildupTest, LargestDepthCountsKeepTheAppendedRows) {
    for (int32_t rows : {499, 500}) {
        HostTable t(rows);
        const int32_t columns = radphys::kMaxBuildupDimension;
        for (int32_t j = 1; j <= columns; ++j) t.at(0, j) = 10.0 * j;
        for (int32_t i = 1; i <= rows; ++i) {
            t.at(i, 0) = rows + 1 - i;  // depths rows .. 1
            for (int32_t j = 1; j <= columns; ++j) t.at(i, j) = 1.0 + 0.5 * (rows + 1 - i);
        }
        ASSERT_EQ(LOAD_BUILDUPT(t.cells.data(), rows, columns), 0) << rows;
        EXPECT_NEAR(GETBUILDUP(5000, rows), 1.0 + 0.5 * rows, 1e-9) << rows;
        EXPECT_NEAR(GETBUILDUP(5000, 1), 1.5, 1e-12) << rows;
        EXPECT_NEAR(GETBUILDUP(5000, 0.5), 1.25, 1e-12) << rows;
        EXPECT_EQ(GETBUILDUP(5000, 0), 1.0) << rows;
        EXPECT_EQ(GETBUILDUP(12.5, 0), 1.0) << rows << " first columns";
    }
}

// ---- Taylor coefficient sets -------------------------------------------------

double Stored(int32_t array, int32_t slot, int32_t row) { return radphys::TaylorCoefficient(array, slot, row); }

class TaylorTest : public ::testing::Test {
protected:
    void TearDown() override {
        for (double slot : {0.0, 7.0, 100.0}) Clear(slot);
    }
    static void Clear(double slot) {
        double a[1] = {-2.0}, b[1] = {slot}, c[1] = {0}, d[1] = {0};
        ASSERT_EQ(MathFuncs::MyMathFuncs::LOAD_TAYLORS(a, b, c, d), 0);
    }
    // Arrays of `size` elements; a[0] = m, b[0] = slot, element r of array t
    // holds 1000*t + r for r >= 1 (t = 0..3).
    struct Arrays {
        std::vector<double> a, b, c, d;
        Arrays(size_t size, double m, double slot) : a(size), b(size), c(size), d(size) {
            std::vector<double>* all[] = {&a, &b, &c, &d};
            for (int t = 0; t < 4; ++t)
                for (size_t r = 0; r < size; ++r) (*all[t])[r] = 1000.0 * t + r;
            a[0] = m;
            b[0] = slot;
        }
        int32_t load() { return MathFuncs::MyMathFuncs::LOAD_TAYLORS(a.data(), b.data(), c.data(), d.data()); }
    };
};

TEST_F(TaylorTest, StoresRowsZeroToMPlusOneAndAReloadClearsTheRest) {
    Arrays first(5, 3.0, 7.0);
    ASSERT_EQ(first.load(), 0);
    EXPECT_EQ(Stored(0, 7, 0), 3.0) << "row 0 keeps the count";
    EXPECT_EQ(Stored(1, 7, 0), 7.0) << "and the slot";
    for (int t = 0; t < 4; ++t)
        for (int r = 1; r <= 4; ++r) EXPECT_EQ(Stored(t, 7, r), 1000.0 * t + r) << t << "," << r;
    EXPECT_EQ(Stored(0, 7, 5), 0.0);

    Arrays second(3, 1.0, 7.9);  // slot truncated to 7
    ASSERT_EQ(second.load(), 0);
    EXPECT_EQ(Stored(0, 7, 0), 1.0);
    EXPECT_EQ(Stored(3, 7, 2), 3002.0);
    for (int t = 0; t < 4; ++t) {
        EXPECT_EQ(Stored(t, 7, 3), 0.0) << t;
        EXPECT_EQ(Stored(t, 7, 4), 0.0) << t;
    }
}

TEST_F(TaylorTest, NegativeCountClearsTheSlot) {
    Arrays set(5, 3.0, 0.0);
    ASSERT_EQ(set.load(), 0);
    for (double m : {-2.0, -kInf}) {
        ASSERT_EQ(set.load(), 0);
        Arrays clear(1, m, 0.0);
        EXPECT_EQ(clear.load(), 0) << m;
        for (int r = 0; r <= 4; ++r) EXPECT_EQ(Stored(2, 0, r), 0.0) << m << " row " << r;
    }
    Arrays justRowZero(1, -1.5, 0.0);  // n = (int)(-0.5) = 0
    EXPECT_EQ(justRowZero.load(), 0);
    EXPECT_EQ(Stored(0, 0, 0), -1.5);
}

TEST_F(TaylorTest, LargestSetsFitTheSlot) {
    Arrays set(radphys::kTaylorRows, radphys::kTaylorRows - 2, 100.0);  // n = 500
    ASSERT_EQ(set.load(), 0);
    EXPECT_EQ(Stored(3, 100, 500), 3500.0);
    EXPECT_EQ(Stored(0, 100, 500), 500.0);
}

TEST_F(TaylorTest, RefusesSlotsAndCountsOutsideTheStoreWithoutWriting) {
    Arrays kept(5, 3.0, 100.0);
    ASSERT_EQ(kept.load(), 0);
    struct Case {
        double m, slot;
        const char* what;
    };
    const Case cases[] = {
        {3.0, 101.0, "slot 101"},      {3.0, -1.0, "slot -1"},        {3.0, 1e300, "huge slot"},
        {3.0, -1e300, "hugely negative slot"}, {3.0, kNaN, "NaN slot"}, {3.0, kInf, "infinite slot"},
        {500.0, 100.0, "n = 501"},     {1e300, 100.0, "huge n"},      {kNaN, 100.0, "NaN count"},
        {kInf, 100.0, "infinite count"}, {-2.0, 101.0, "a negative count does not rescue a bad slot"},
    };
    for (const Case& c : cases) {
        Arrays bad(5, c.m, c.slot);
        EXPECT_EQ(bad.load(), -17) << c.what;
        EXPECT_EQ(Stored(0, 100, 0), 3.0) << c.what << ": slot 100 untouched";
        EXPECT_EQ(Stored(2, 100, 4), 2004.0) << c.what;
    }
}

}  // namespace
