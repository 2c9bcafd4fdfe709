// The photon spectrum of the decay inventory, GETPHOTONS and GETGAMMA with
// (0, 0, 0), on inventories put straight into the result store: activity
// weighting, descending order, merging of equal energies, and the refusals
// (absent nuclide, work list overflow, no activity, empty store).
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <numeric>
#include <string>
#include <vector>

#include "inventory/result_store.h"
#include "nuclides/nuclide_lookup.h"
#include "support/one_point_inventory.h"
#include "support/photon_test_support.h"
#include "photons/line_tables.h"
#include "radphys.h"

namespace {

using namespace endf_lines;
using photon_test::Call;
using photon_test::CallExport;
using photon_test::ExpectLines;

using radphys::testing_support::StoredNuclide;

// A one-point inventory holding exactly the given masses.
void StoreInventory(std::initializer_list<StoredNuclide> nuclides) {
    ASSERT_EQ(radphys::testing_support::StoreOnePointInventory(nuclides), radphys::kStoreOk);
    ASSERT_EQ(radphys::StoredResultCount(), static_cast<int32_t>(nuclides.size()));
}

// Activity up to a common factor, from a nuclide's half-life and AWR as
// evaluated: atoms (m / AWR) times ln 2 / T.
double RelativeActivity(double grams, double halfLifeSeconds, double awr) {
    return grams / awr * std::log(2.0) / halfLifeSeconds;
}

void ExpectLinesNear(const Lines& actual, const Lines& expected, double relative) {
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t k = 0; k < expected.size(); ++k) {
        EXPECT_DOUBLE_EQ(actual[k].energy, expected[k].energy) << "line " << k + 1;
        EXPECT_NEAR(actual[k].yield, expected[k].yield, relative * expected[k].yield) << "line " << k + 1;
    }
}

class InventoryPhotonSpectrum : public ::testing::Test {
   protected:
    void SetUp() override {
        radphys::ClearStore();
        SETENERGYMIN(0);
    }
    void TearDown() override {
        radphys::ClearStore();
        SETENERGYMIN(0);
    }
};

// Ar-37 carries all the activity, so the yields are the evaluated ones; its
// two X-rays at exactly 2816 eV become one entry, and the list runs from the
// highest energy down. It has no gamma line at all.
TEST_F(InventoryPhotonSpectrum, MergesEqualEnergiesOfOneNuclideInDescendingOrder) {
    StoreInventory({{180037, 1e-6}, {170037, 1.0}});  // Ar-37 and its stable daughter
    const Call photons = CallExport(GETPHOTONS, 0, 0, 0);
    EXPECT_EQ(photons.result, 3);
    ExpectLines(photons.lines, {{2816, 1.732416e-3 + 3.42874e-3}, {2622, 5.50403e-2}, {2621, 2.7069e-2}});
    const Call gamma = CallExport(GETGAMMA, 0, 0, 0);
    EXPECT_EQ(gamma.result, 0);
}

// Na-22 and F-18 both emit annihilation radiation: one 511 keV entry whose
// yield adds both, each weighted by its share of the activity. Half-lives
// and AWR from dec-011_Na_022.endf (8.213497e7 s, 21.80549) and
// dec-009_F_018.endf (6586.2 s, 17.84630).
TEST_F(InventoryPhotonSpectrum, AddsEqualEnergiesOfDifferentNuclidesByActivityShare) {
    const double naGrams = 1.0, fGrams = 1e-4;
    StoreInventory({{110022, naGrams}, {90018, fGrams}});
    const double na = RelativeActivity(naGrams, 8.213497e7, 21.80549);
    const double f = RelativeActivity(fGrams, 6586.2, 17.84630);
    const double wNa = na / (na + f), wF = f / (na + f);
    ASSERT_GT(wNa, 0.2);  // both shares matter
    ASSERT_GT(wF, 0.2);

    const Call photons = CallExport(GETPHOTONS, 0, 0, 0);
    EXPECT_EQ(photons.result, 5);
    ExpectLinesNear(photons.lines,
                    {{1274537, 0.99941 * wNa},
                     {511000, 1.7989 * wNa + 1.9346 * wF},
                     {849, 1.113281e-3 * wNa},
                     {848, 5.566406e-4 * wNa},
                     {525, 2.5647e-4 * wF}},
                    1e-8);
    const Call gamma = CallExport(GETGAMMA, 0, 0, 0);
    EXPECT_EQ(gamma.result, 1);
    ExpectLinesNear(gamma.lines, {{1274537, 0.99941 * wNa}}, 1e-8);
}

// The cut-off applies to single nuclides only; the inventory spectrum uses
// every line.
TEST_F(InventoryPhotonSpectrum, IgnoresTheEnergyCutoff) {
    StoreInventory({{180037, 1e-6}});
    SETENERGYMIN(2000000000);
    EXPECT_EQ(CallExport(GETPHOTONS, 0, 0, 0).result, 3);
}

// A real identity never turns to the inventory, and GETXRAYS has no
// inventory mode.
TEST_F(InventoryPhotonSpectrum, OnlyTheZeroIdentityOfGammaAndPhotonsReadsIt) {
    StoreInventory({{180037, 1e-6}});
    SETENERGYMIN(10000);
    const Call co60 = CallExport(GETPHOTONS, 27, 60, 0);
    EXPECT_EQ(co60.result, 6);
    ExpectLines(co60.lines, kCo60Gamma);
    EXPECT_EQ(CallExport(GETXRAYS, 0, 0, 0).result, -2);
}

TEST_F(InventoryPhotonSpectrum, EmptyStoreMakesTheZeroIdentityAnError) {
    StoreInventory({{180037, 1e-6}});
    radphys::ClearStore();
    EXPECT_EQ(CallExport(GETPHOTONS, 0, 0, 0).result, -2);
    EXPECT_EQ(CallExport(GETGAMMA, 0, 0, 0).result, -2);
}

// Nothing decays: no activity share is defined, and the spectrum is empty.
TEST_F(InventoryPhotonSpectrum, StableInventoryGivesNoLines) {
    StoreInventory({{280060, 1.0}, {560137, 2.0}});  // Ni-60, Ba-137
    EXPECT_EQ(CallExport(GETPHOTONS, 0, 0, 0).result, 0);
    EXPECT_EQ(CallExport(GETGAMMA, 0, 0, 0).result, 0);
}

// A code that names no nuclide of the data set refuses the whole spectrum,
// even when it comes after nuclides with lines.
TEST_F(InventoryPhotonSpectrum, AbsentNuclideGivesMinusTwo) {
    StoreInventory({{270060, 1.0}, {270001, 1.0}});  // Co-60, then "Co-1"
    EXPECT_EQ(CallExport(GETPHOTONS, 0, 0, 0).result, -2);
    EXPECT_EQ(CallExport(GETGAMMA, 0, 0, 0).result, -2);
}

// ---- the 999-entry work list -------------------------------------------------

int32_t TableLines(const radphys::LineIndexEntry* index, int32_t z, int32_t a, int32_t i) {
    const radphys::ResolvedNuclide n = radphys::ResolveNuclide(z, a, i);
    EXPECT_TRUE(n.found());
    return index[n.row].lineExtent > 1 ? index[n.row].lineExtent - 1 : 0;
}

struct RichNuclide {
    int32_t z, a, i;
    int32_t code() const { return 10000 * z + 1000 * i + a; }
};
// Ag-97, the nuclide with the most lines, and Eu-146 (602 + 376 gamma lines
// in ENDF/B-VIII.1), then a third nuclide with 21 (Se-75) or 22 (Tc-95m)
// gamma lines to reach 999 or 1000 exactly.
constexpr RichNuclide kAg97{47, 97, 0}, kEu146{63, 146, 0}, kSe75{34, 75, 0}, kTc95m{43, 95, 1};

int32_t GammaLines(std::initializer_list<RichNuclide> ns) {
    int32_t total = 0;
    for (const RichNuclide& n : ns) total += TableLines(radphys::kGammaLineIndex, n.z, n.a, n.i);
    return total;
}
int32_t PhotonLines(std::initializer_list<RichNuclide> ns) {
    int32_t total = GammaLines(ns);
    for (const RichNuclide& n : ns) total += TableLines(radphys::kXrayLineIndex, n.z, n.a, n.i);
    return total;
}

// 999 gamma lines fit: the spectrum is complete (strictly descending, and
// its yields add up to the activity-weighted yields of all 999 lines); with
// the X-rays the same inventory no longer fits and is refused untouched.
TEST_F(InventoryPhotonSpectrum, FullWorkListIsSpectrumOneMoreIsRefused) {
    ASSERT_EQ(GammaLines({kAg97, kEu146, kSe75}), 999);
    ASSERT_GT(PhotonLines({kAg97, kEu146, kSe75}), 999);
    StoreInventory({{kAg97.code(), 1e-12}, {kEu146.code(), 1e-6}, {kSe75.code(), 1e-3}});

    const Call gamma = CallExport(GETGAMMA, 0, 0, 0);
    ASSERT_GT(gamma.result, 900);
    for (size_t k = 1; k < gamma.lines.size(); ++k)
        ASSERT_GT(gamma.lines[k - 1].energy, gamma.lines[k].energy) << "at " << k + 1;
    // Expected total: sum over the nuclides of share x the yields of its run,
    // shares from the stored masses and the nuclides' decay constants.
    double activity[3], totalActivity = 0.0, expectedTotal = 0.0;
    const RichNuclide ns[3] = {kAg97, kEu146, kSe75};
    const double grams[3] = {1e-12, 1e-6, 1e-3};
    for (int k = 0; k < 3; ++k) {
        const radphys::ResolvedNuclide n = radphys::ResolveNuclide(ns[k].z, ns[k].a, ns[k].i);
        const radphys::NuclideRow& row = radphys::kNuclideRows[n.row];
        activity[k] = row.decayConstant * grams[k] / row.atomicMass;
        totalActivity += activity[k];
    }
    for (int k = 0; k < 3; ++k) {
        const radphys::ResolvedNuclide n = radphys::ResolveNuclide(ns[k].z, ns[k].a, ns[k].i);
        const radphys::LineIndexEntry run = radphys::kGammaLineIndex[n.row];
        double yields = 0.0;
        for (int32_t r = run.firstLine; r < run.firstLine + run.lineExtent - 1; ++r)
            yields += radphys::kGammaLineRecords[r].yield;
        expectedTotal += activity[k] / totalActivity * yields;
    }
    double total = 0.0;
    for (const auto& line : gamma.lines) total += line.yield;
    EXPECT_NEAR(total, expectedTotal, 1e-12 * expectedTotal);

    EXPECT_EQ(CallExport(GETPHOTONS, 0, 0, 0).result, -16);
}

TEST_F(InventoryPhotonSpectrum, ThousandGammaLinesAreRefused) {
    ASSERT_EQ(GammaLines({kAg97, kEu146, kTc95m}), 1000);
    StoreInventory({{kAg97.code(), 1e-12}, {kEu146.code(), 1e-6}, {kTc95m.code(), 1e-3}});
    EXPECT_EQ(CallExport(GETGAMMA, 0, 0, 0).result, -16);
    EXPECT_EQ(CallExport(GETPHOTONS, 0, 0, 0).result, -16);
}

}  // namespace
