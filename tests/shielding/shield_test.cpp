// The loaded shield: LOAD_SHIELD, PHOTONATTEN, PHOTONENGABS, GETMFP, GETATTEN.
//
// Coefficients at 1 MeV are NIST's printed values (../shared/data/nist-xaamdi,
// file named beside each); line energies come from GETPHOTONS.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "radphys.h"

namespace {

using MathFuncs::MyMathFuncs;

// Stands in for an invalid density, energy or component row; each function under test has to
// answer it with an error code rather than pass NaN on.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
// Used directly as an absolute tolerance where the expected values are of order 1 (PHOTONATTEN,
// GETMFP), and multiplied by the expected value for the larger GETATTEN sums.
constexpr double kRelative = 1e-12;

// mu/rho and mu_en/rho at 1 MeV, cm^2/g.
constexpr double kMuH = 0.1263, kMuEnH = 0.05556;     // z01.csv
constexpr double kMuC = 0.06361, kMuEnC = 0.02792;    // z06.csv
constexpr double kMuO = 0.06372, kMuEnO = 0.02794;    // z08.csv
constexpr double kMuFe = 0.05995, kMuEnFe = 0.02603;  // z26.csv
constexpr double kMuPb = 0.07102, kMuEnPb = 0.03654;  // z82.csv

// Every test starts and ends without a shield and with the cut-off it found.
// A load of a density and no component leaves no shield: the state at load
// as far as any call can tell (the density and thickness it stores are read
// only through a component list).
class ShieldTest : public ::testing::Test {
protected:
    // The cut-off is saved before anything else because several tests call SETENERGYMIN, and
    // TearDown puts back the value found here rather than 0.
    void SetUp() override {
        savedCutoff_ = GETENERGYMIN();
        Unload();
    }
    void TearDown() override {
        Unload();
        SETENERGYMIN(savedCutoff_);
    }
    // Array a holds the density, then component rows ending at a 0. Array b holds the thickness,
    // then one weight per row. The return is the index of that 0, so the list {1.0, 0.0} gives 1:
    // a density with no component.
    static void Unload() {
        const double a[] = {1.0, 0.0}, b[] = {0.0};
        ASSERT_EQ(LOAD_SHIELD(a, b), 1);
    }
    // The vectors are taken by value so their buffers live until LOAD_SHIELD returns, which lets
    // callers pass brace lists.
    static int32_t Load(std::vector<double> a, std::vector<double> b) { return LOAD_SHIELD(a.data(), b.data()); }

    int32_t savedCutoff_ = 0;
};

// Without a shield, PHOTONATTEN and GETMFP give -11, while PHOTONENGABS and GETATTEN give -13.
void ExpectNoShield(const char* when) {
    EXPECT_EQ(MyMathFuncs::PHOTONATTEN(1e6), -11) << when;
    EXPECT_EQ(MyMathFuncs::GETMFP(1e6), -11) << when;
    EXPECT_EQ(MyMathFuncs::PHOTONENGABS(1e6), -13) << when;
    EXPECT_EQ(GETATTEN(56, 137, 1), -13) << when;
    EXPECT_EQ(GETATTEN(0, 0, 0), -13) << when << ": the shield check comes before the nuclide check";
}

TEST_F(ShieldTest, WithoutAShieldTheTwoCodes) {
    ExpectNoShield("no shield");
    EXPECT_EQ(Load({2.0, 0.0}, {5.0}), 1) << "a density and no component";
    ExpectNoShield("empty composition");
    // A bad energy is reported as -9 even with no shield, so the energy check runs before the
    // shield check.
    EXPECT_EQ(MyMathFuncs::PHOTONATTEN(0), -9) << "energy first";
    EXPECT_EQ(MyMathFuncs::PHOTONENGABS(-1), -9);
    EXPECT_EQ(MyMathFuncs::GETMFP(kNaN), -9);
}

// The results separate the quantities: PHOTONATTEN is density times mu/rho, 7.874 x 0.05995 =
// 0.47204. GETMFP multiplies that by the thickness b[0], 2 x 0.47204 = 0.94408. PHOTONENGABS is
// mu_en/rho alone, with no density.
TEST_F(ShieldTest, IronShield) {
    for (double row : {26.0, 26.9}) {  // the row is truncated toward zero
        ASSERT_EQ(Load({7.874, row, 0.0}, {2.0, 1.0}), 2);
        EXPECT_NEAR(MyMathFuncs::PHOTONATTEN(1e6), 7.874 * kMuFe, kRelative) << row;
        EXPECT_NEAR(MyMathFuncs::GETMFP(1e6), 2.0 * 7.874 * kMuFe, kRelative) << row;
        EXPECT_NEAR(MyMathFuncs::PHOTONENGABS(1e6), kMuEnFe, kRelative) << row;
    }
    EXPECT_NEAR(MyMathFuncs::PHOTONATTEN(1e6), 0.4720, 1e-4);
    EXPECT_NEAR(MyMathFuncs::GETMFP(1e6), 0.9441, 1e-4);
}

// Each component's mu/rho is scaled by its weight from b. GETMFP's factor is thickness times
// density, 10 x 3 = 30. The second, shorter load must replace the whole first list.
TEST_F(ShieldTest, MixtureAndShorterReload) {
    ASSERT_EQ(Load({3.0, 1, 6, 8, 26, 82, 0}, {10.0, 0.1, 0.2, 0.3, 0.15, 0.25}), 6);
    const double mu5 = 0.1 * kMuH + 0.2 * kMuC + 0.3 * kMuO + 0.15 * kMuFe + 0.25 * kMuPb;
    EXPECT_NEAR(MyMathFuncs::PHOTONATTEN(1e6), 3.0 * mu5, kRelative);
    EXPECT_NEAR(MyMathFuncs::GETMFP(1e6), 30.0 * mu5, kRelative * 10);

    ASSERT_EQ(Load({2.0, 26, 82, 1, 0}, {4.0, 0.5, 0.3, 0.2}), 4);
    const double mu3 = 0.5 * kMuFe + 0.3 * kMuPb + 0.2 * kMuH;
    const double muEn3 = 0.5 * kMuEnFe + 0.3 * kMuEnPb + 0.2 * kMuEnH;
    EXPECT_NEAR(MyMathFuncs::PHOTONATTEN(1e6), 2.0 * mu3, kRelative) << "nothing of the longer list remains";
    EXPECT_NEAR(MyMathFuncs::PHOTONENGABS(1e6), muEn3, kRelative);
    EXPECT_NEAR(MyMathFuncs::GETMFP(1e6), 8.0 * mu3, kRelative);
}

// The terminating 0 at a[100] ends a list of 99 iron rows and gives 100. Moving it to a[101] makes
// 100 components: the load then returns -12, but the test below shows all 100 were stored.
TEST_F(ShieldTest, NinetyNineComponentsLoadAHundredAreRefused) {
    std::vector<double> a(102, 26.0), b(102, 0.01);
    a[0] = 1.5;
    b[0] = 1.0;
    a[100] = 0.0;
    EXPECT_EQ(LOAD_SHIELD(a.data(), b.data()), 100) << "99 components";
    double sum = 0;
    for (int k = 0; k < 99; ++k) sum += 0.01 * kMuFe;
    EXPECT_NEAR(MyMathFuncs::PHOTONATTEN(1e6), 1.5 * sum, kRelative);

    a[100] = 26.0;
    a[101] = 0.0;
    EXPECT_EQ(LOAD_SHIELD(a.data(), b.data()), -12) << "100 components";
    sum += 0.01 * kMuFe;
    EXPECT_NEAR(MyMathFuncs::PHOTONATTEN(1e6), 1.5 * sum, kRelative) << "the 100 components are stored";
}

// A row of 0.5 is counted as a component because only the raw 0 ends the list. After truncation it
// names no table, so every lookup gives -2.
TEST_F(ShieldTest, RowEntryBelowOneIsAnUnknownRowNotTheEndOfTheList) {
    ASSERT_EQ(Load({1.0, 0.5, 26, 0}, {3.0, 0.5, 0.5}), 3);
    EXPECT_EQ(MyMathFuncs::PHOTONATTEN(1e6), -2) << "a shield is loaded; its first component is unknown";
    EXPECT_EQ(MyMathFuncs::PHOTONENGABS(1e6), -2);
    EXPECT_EQ(GETATTEN(56, 137, 1), -2);
}

// Each refused density, NaN included, must leave the iron shield from the first load in place; the
// unchanged GETMFP checks this.
TEST_F(ShieldTest, NonPositiveDensityStoresNothing) {
    ASSERT_EQ(Load({7.874, 26, 0}, {2.0, 1.0}), 2);
    for (double density : {0.0, -1.0, kNaN}) {
        EXPECT_EQ(Load({density, 82, 0}, {5.0, 1.0}), -11) << density;
        EXPECT_NEAR(MyMathFuncs::GETMFP(1e6), 2.0 * 7.874 * kMuFe, kRelative) << density;
    }
}

// A component whose lookup fails ends the call with that lookup's code rather
// than adding the code, times its weight, to a plausible-looking sum.
TEST_F(ShieldTest, FailingComponentReturnsItsCode) {
    struct Case {
        double secondRow, energyEv, expected;
        const char* what;
    };
    const Case cases[] = {
        {100, 1e6, -2, "an empty row"},
        {155, 1e6, -2, "a row beyond the tables"},
        {1e10, 1e6, -2, "a row beyond the int32 range"},
        {kInf, 1e6, -2, "an infinite row"},
        {0.5, 1e6, -2, "a row entry below 1 does not silently end the list"},
        {8, 999, -10, "an energy below 1 keV"},
        {8, 3e7, -9, "an energy above 20 MeV"},
    };
    // Component one is always iron, so any code comes from the second row or the energy. Row 8 is
    // valid, which isolates the energy codes: -10 below 1 keV and -9 above 20 MeV.
    for (const Case& c : cases) {
        ASSERT_EQ(Load({1.0, 26, c.secondRow, 0}, {3.0, 0.5, 0.5}), 3) << c.what;
        EXPECT_EQ(MyMathFuncs::PHOTONATTEN(c.energyEv), c.expected) << c.what;
        EXPECT_EQ(MyMathFuncs::PHOTONENGABS(c.energyEv), c.expected) << c.what;
        EXPECT_EQ(MyMathFuncs::GETMFP(c.energyEv), c.expected) << c.what;
    }
}

// ---- GETATTEN --------------------------------------------------------------------

// Sum over the nuclide's photon lines of sum_j w_j mu/rho(row_j, line energy).
double SumOverLines(int32_t z, int32_t a, int32_t i, const std::vector<int32_t>& rows,
                    const std::vector<double>& weights) {
    // GETPHOTONS fills its arrays from index 1, so element 0 is never read by the loop below.
    std::vector<double> energies(1000), yields(1000);
    const int32_t n = GETPHOTONS(energies.data(), yields.data(), z, a, i);
    double total = 0;
    // Each line counts once, whatever its yield; GETATTEN is checked against this sum weighted
    // only by the component weights.
    for (int32_t k = 1; k <= n; ++k)
        for (size_t j = 0; j < rows.size(); ++j) total += weights[j] * GETELEM_ATTEN(rows[j], energies[k]);
    return total;
}

TEST_F(ShieldTest, LineAttenuationOfBa137mThroughLead) {
    ASSERT_EQ(Load({11.35, 82, 0}, {1.0, 1.0}), 2);
    SETENERGYMIN(0);
    const double all = GETATTEN(56, 137, 1);
    EXPECT_NEAR(all, SumOverLines(56, 137, 1, {82}, {1.0}), kRelative * all);
    EXPECT_NEAR(all, 1062.5, 0.5) << "661.66 keV and six X-ray lines from 4.47 keV";

    // Density and thickness do not enter.
    ASSERT_EQ(Load({1.0, 82, 0}, {99.0, 1.0}), 2);
    // A density of 1 and a thickness of 99 leave the sum unchanged, since only rows and weights
    // enter GETATTEN.
    EXPECT_NEAR(GETATTEN(56, 137, 1), all, kRelative * all);

    // Only the 661.657 keV gamma line above this cut-off: lead's mu/rho there,
    // log-log between 600 keV (0.1248) and 800 keV (0.0887), z82.csv.
    SETENERGYMIN(661656);
    // The weight is ln(661657/600000)/ln(800000/600000), about 0.340. Then ln mu = -2.0810 + 0.340
    // x (-0.3414), so mu/rho comes to about 0.111 cm^2/g.
    const double gamma = std::exp(std::log(0.1248) + std::log(661657.0 / 6e5) / std::log(8e5 / 6e5) *
                                                         (std::log(0.0887) - std::log(0.1248)));
    EXPECT_NEAR(GETATTEN(56, 137, 1), gamma, kRelative * gamma);
    SETENERGYMIN(661657);
    EXPECT_EQ(GETATTEN(56, 137, 1), 0.0) << "the comparison with the cut-off is strict";
}

TEST_F(ShieldTest, LineAttenuationOfAMixtureIsTheWeightedSumOfItsComponents) {
    // Without this cut-off, Co-60's sub-keV X-rays make the whole sum return -10, as the codes
    // test below shows.
    SETENERGYMIN(1000);  // Co-60's X-ray table holds lines below 1 keV
    const std::vector<int32_t> rows = {1, 6, 8, 26, 82};
    const std::vector<double> weights = {0.1, 0.2, 0.3, 0.15, 0.25};
    ASSERT_EQ(Load({2.3, 1, 6, 8, 26, 82, 0}, {30.0, 0.1, 0.2, 0.3, 0.15, 0.25}), 6);
    const double mixture = GETATTEN(27, 60, 0);
    EXPECT_NEAR(mixture, SumOverLines(27, 60, 0, rows, weights), kRelative * mixture);
    EXPECT_GT(mixture, 0);
}

TEST_F(ShieldTest, LineAttenuationCodes) {
    ASSERT_EQ(Load({11.35, 82, 0}, {1.0, 1.0}), 2);
    SETENERGYMIN(0);
    EXPECT_EQ(GETATTEN(27, 60, 0), -10) << "Co-60's X-ray lines below 1 keV reach the sum at cut-off 0";
    SETENERGYMIN(1000);
    EXPECT_GT(GETATTEN(27, 60, 0), 0) << "a cut-off of 1 keV excludes them";
    SETENERGYMIN(3000000);
    EXPECT_EQ(GETATTEN(27, 60, 0), 0.0) << "no line above the cut-off";
    SETENERGYMIN(0);

    // HALFLIFE first confirms the nuclide is absent, so the 0 that follows is known to be
    // GETATTEN's answer for absence, not an empty line list.
    ASSERT_EQ(HALFLIFE(1, 200, 0), -2) << "H-200 is not in the data set";
    EXPECT_EQ(GETATTEN(1, 200, 0), 0.0) << "an absent nuclide gives 0, not -2";
    // Identities outside the accepted ranges of Z, A or isomer give -2, unlike the absent but
    // in-range H-200.
    const int32_t outOfRange[][3] = {{0, 137, 0}, {111, 137, 0}, {56, 0, 0}, {56, 271, 0}, {56, 137, 3}, {56, 137, -1}};
    for (const auto& id : outOfRange) EXPECT_EQ(GETATTEN(id[0], id[1], id[2]), -2) << id[0] << " " << id[1] << " " << id[2];
}

}  // namespace
