// The photon spectrum of inventories made by DECAY, as a host builds them:
// RESETMEM, one DECAY per parent, then GETPHOTONS / GETGAMMA with (0, 0, 0).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "support/photon_test_support.h"
#include "radphys.h"

namespace {

using namespace endf_lines;
using photon_test::Call;
using photon_test::CallExport;
using photon_test::ExpectLines;

constexpr double kYear = 365.25 * 86400.0;

class DecayedInventorySpectrum : public ::testing::Test {
   protected:
    void SetUp() override {
        RESETMEM();
        SETENERGYMIN(0);
    }
    void TearDown() override {
        RESETMEM();
        SETENERGYMIN(0);
    }
    // Mode 1 (grams) on a linear grid from 0 to `end`.
    int32_t Decay(int32_t z, int32_t a, int32_t i, double grams, double end) {
        return DECAY(table_.data(), z, a, i, grams, 0.0, end, 5, 1);
    }
    std::vector<double> table_ = std::vector<double>(1001 * 301);
};

Lines Descending(Lines lines) {
    std::sort(lines.begin(), lines.end(), [](const Line& a, const Line& b) { return a.energy > b.energy; });
    return lines;
}

// Co-60 decays to stable Ni-60, which has no lines and no activity: Co-60
// carries all of it, so every yield is the evaluated one, and the sixteen
// lines (all energies distinct) come out highest first.
TEST_F(DecayedInventorySpectrum, Co60KeepsItsOwnYieldsInDescendingOrder) {
    ASSERT_EQ(Decay(27, 60, 0, 1.0, kYear), 2);
    Lines all = kCo60Gamma;
    all.insert(all.end(), kCo60Xray.begin(), kCo60Xray.end());
    const Call photons = CallExport(GETPHOTONS, 0, 0, 0);
    EXPECT_EQ(photons.result, 16);
    ExpectLines(photons.lines, Descending(all));
    const Call gamma = CallExport(GETGAMMA, 0, 0, 0);
    EXPECT_EQ(gamma.result, 6);
    ExpectLines(gamma.lines, Descending(kCo60Gamma));

    // Emptied, the store no longer answers (0, 0, 0).
    RESETMEM();
    EXPECT_EQ(CallExport(GETPHOTONS, 0, 0, 0).result, -2);
    EXPECT_EQ(CallExport(GETGAMMA, 0, 0, 0).result, -2);
}

// Cs-137 after a year: Ba-137m (153 s) is in equilibrium. Its activity is
// b x T(Cs) / (T(Cs) - T(Ba)) of the parent's, with the branching b to the
// isomer and the half-lives from dec-055_Cs_137.endf (b 0.9469945 of the
// branches' sum 0.99999999, 9.492526e8 s) and dec-056_Ba_137m1.endf
// (153.12 s). The store counts atoms, so no ratio of atomic masses enters.
TEST_F(DecayedInventorySpectrum, Cs137InEquilibriumWeighsBa137mByItsActivityShare) {
    ASSERT_EQ(Decay(55, 137, 0, 1.0, kYear), 3);
    const double cs = 9.492526e8, ba = 153.12, toIsomer = 0.9469945 / 0.99999999;
    const double build = 1.0 - std::exp(-(std::log(2.0) / ba - std::log(2.0) / cs) * kYear);  // 1
    const double baPerCs = toIsomer * cs / (cs - ba) * build;
    const double share = baPerCs / (1.0 + baPerCs);
    ASSERT_NEAR(share, 0.48639, 1e-5);

    const Call gamma = CallExport(GETGAMMA, 0, 0, 0);
    EXPECT_EQ(gamma.result, 2);
    ASSERT_EQ(gamma.lines.size(), 2u);
    EXPECT_EQ(gamma.lines[0].energy, 661657);
    EXPECT_NEAR(gamma.lines[0].yield, 0.899 * share, 1e-7 * 0.899 * share);
    EXPECT_EQ(gamma.lines[1].energy, 283500);
    EXPECT_NEAR(gamma.lines[1].yield, 5.8e-6 * (1 - share), 1e-7 * 5.8e-6 * (1 - share));

    // With X-rays: Ba-137m's six come after the two gammas, weighted alike.
    const Call photons = CallExport(GETPHOTONS, 0, 0, 0);
    EXPECT_EQ(photons.result, 8);
    ASSERT_EQ(photons.lines.size(), 8u);
    const Lines xrays = Descending(kBa137mXray);
    for (size_t k = 0; k < xrays.size(); ++k) {
        EXPECT_EQ(photons.lines[k + 2].energy, xrays[k].energy);
        EXPECT_NEAR(photons.lines[k + 2].yield, xrays[k].yield * share, 1e-7 * xrays[k].yield * share);
    }
}

// Two parents on one grid: the mixture's spectrum holds both, and a
// nuclide's line list stays its own whatever the store holds.
TEST_F(DecayedInventorySpectrum, MixtureOfTwoParentsHoldsBothAndLeavesSingleNuclidesAlone) {
    ASSERT_EQ(Decay(55, 137, 0, 1.0, kYear), 3);
    ASSERT_EQ(Decay(27, 60, 0, 1e-3, kYear), 5);
    const Call gamma = CallExport(GETGAMMA, 0, 0, 0);
    EXPECT_EQ(gamma.result, 8);  // six Co-60 lines, 661.657 and 283.5 keV
    ASSERT_FALSE(gamma.lines.empty());
    EXPECT_EQ(gamma.lines.front().energy, 2505692);
    EXPECT_EQ(gamma.lines.back().energy, 283500);

    SETENERGYMIN(1000000);
    const Call co60 = CallExport(GETGAMMA, 27, 60, 0);
    ExpectLines(co60.lines, {kCo60Gamma.begin() + 2, kCo60Gamma.end()});
}

}  // namespace
