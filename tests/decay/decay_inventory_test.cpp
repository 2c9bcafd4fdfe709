// The inventory solver: closed-form decay of short chains counted in atoms,
// conservation of atoms, the exponent cut-off, exactly equal decay constants.
// Agreement with a high-precision Bateman solution on whole chains is in
// decay_reference_test.cpp.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "decay/decay_paths.h"
#include "decay/inventory_solver.h"
#include "decay/time_grid.h"
#include "nuclides/nuclide_lookup.h"

namespace radphys {
namespace {

// Decay constant from an ENDF half-life, as the data set derives it: the
// mean life is the half-life times 1.442695041.
double Lambda(double halfLifeSeconds) { return 1.0 / (halfLifeSeconds * 1.442695041); }

// Half-lives (s) from the ENDF/B-VIII.1 decay files.
constexpr double kCs137HalfLife = 9.492526e8;
constexpr double kBa137mHalfLife = 153.12;
constexpr double kCo60HalfLife = 1.663442e8;
constexpr double kSr90HalfLife = 9.085433e8;
constexpr double kY90HalfLife = 2.304e5;
constexpr double kMo99HalfLife = 2.375136e5;
constexpr double kTc99mHalfLife = 2.162412e4;
constexpr double kCs137ToBa137m = 0.9469945;

int32_t RowOf(int32_t z, int32_t a, int32_t i) { return LookupAnyIdentity(z, a, i).row; }

// Fraction of a nuclide's decays that go by its branch row `b` (first row
// 0, 1, ...): its branching percentage over the sum of its percentages.
double BranchFraction(int32_t z, int32_t a, int32_t i, int32_t b) {
    const ResolvedNuclide n = LookupAnyIdentity(z, a, i);
    double sum = 0;
    for (int32_t k = 0; k < n.branchCount; ++k) sum += kNuclideRows[n.row + k].branchPercent;
    return kNuclideRows[n.row + b].branchPercent / sum;
}

class InventoryTest : public ::testing::Test {
protected:
    std::unique_ptr<DecayPaths> paths = std::unique_ptr<DecayPaths>(new DecayPaths);
    std::unique_ptr<PreparedChain> chain = std::unique_ptr<PreparedChain>(new PreparedChain);
    std::vector<double> members = std::vector<double>(kMaxChainMembers);

    void Prepare(int32_t z, int32_t a, int32_t i) {
        ASSERT_EQ(BuildDecayPaths(z, a, i, *paths), kPathsBuilt);
        ASSERT_EQ(PrepareChain(*paths, *chain), kSolveOk);
    }
    // The solve at t, spread out by row, in parent-equivalent amounts: each
    // member's mass times M(parent) / M(member), its atoms.
    std::vector<double> Solve(double t, double amount = 1.0, double endTime = 1.0) {
        SolveInventory(*chain, t, amount, endTime, members.data());
        std::vector<double> byRow(data::kNuclideRowCount, 0.0);
        const double parentMass = kNuclideRows[paths->memberRow[0][0]].atomicMass;
        for (int32_t j = 0; j < chain->memberCount; ++j) {
            const double mass = kNuclideRows[chain->memberRow[j]].atomicMass;
            byRow[chain->memberRow[j]] = mass > 0 ? members[j] * parentMass / mass : members[j];
        }
        return byRow;
    }
};

TEST_F(InventoryTest, MembersAreTheChainsDistinctRowsAscending) {
    Prepare(55, 137, 0);
    ASSERT_EQ(chain->memberCount, 3);
    EXPECT_EQ(chain->memberRow[0], RowOf(55, 137, 0));
    EXPECT_EQ(chain->memberRow[1], RowOf(56, 137, 0));
    EXPECT_EQ(chain->memberRow[2], RowOf(56, 137, 1));
}

TEST_F(InventoryTest, StableParentKeepsItsAmount) {
    Prepare(56, 137, 0);
    for (double t : {0.0, 1.0, 3.15e9, 1e30}) EXPECT_EQ(Solve(t, 2.5)[RowOf(56, 137, 0)], 2.5) << t;
}

// Co-60 -> Ni-60: N1 = e^(-lt), N2 = 1 - e^(-lt), in atoms.
TEST_F(InventoryTest, TwoMemberChainFollowsTheExponential) {
    Prepare(27, 60, 0);
    const double l = Lambda(kCo60HalfLife);
    for (double t : {0.0, 1e3, 1.663442e8, 1e9, 5e9}) {
        const std::vector<double> n = Solve(t, 3.0);
        EXPECT_NEAR(n[RowOf(27, 60, 0)], 3.0 * std::exp(-l * t), 1e-12) << t;
        EXPECT_NEAR(n[RowOf(28, 60, 0)], 3.0 * (1.0 - std::exp(-l * t)), 1e-12) << t;
    }
}

// Sr-90 -> Y-90 -> Zr-90: N_Y / N_Sr = lSr / (lY - lSr) (1 - e^(-(lY - lSr)t)),
// so the activities reach secular equilibrium, A_Y / A_Sr -> lY / (lY - lSr).
TEST_F(InventoryTest, SecularEquilibriumOfSr90AndY90) {
    Prepare(38, 90, 0);
    const double l1 = Lambda(kSr90HalfLife), l2 = Lambda(kY90HalfLife);
    for (double t : {3600.0, 2.304e5, 1e6, 3.15e7, 3.15e9}) {
        const std::vector<double> n = Solve(t);
        const double sr = n[RowOf(38, 90, 0)], y = n[RowOf(39, 90, 0)], zr = n[RowOf(40, 90, 0)];
        EXPECT_NEAR(sr, std::exp(-l1 * t), 1e-12) << t;
        EXPECT_NEAR(y / sr, l1 / (l2 - l1) * (1 - std::exp(-(l2 - l1) * t)), 1e-9 * (y / sr)) << t;
        EXPECT_NEAR(sr + y + zr, 1.0, 1e-12) << t;
    }
    const std::vector<double> late = Solve(3.15e7);
    EXPECT_NEAR(l2 * late[RowOf(39, 90, 0)] / (l1 * late[RowOf(38, 90, 0)]), l2 / (l2 - l1), 1e-9);
}

// Mo-99 -> Tc-99m: the daughter lives about a tenth as long as the parent
// (transient equilibrium); N_Tc99m = b l1 / (l2 - l1) (e^(-l1 t) - e^(-l2 t)).
TEST_F(InventoryTest, TransientEquilibriumOfMo99AndTc99m) {
    Prepare(42, 99, 0);
    const double l1 = Lambda(kMo99HalfLife), l2 = Lambda(kTc99mHalfLife);
    for (double t : {60.0, 3600.0, 2.16e4, 8.64e4, 1e6}) {
        const double expected = BranchFraction(42, 99, 0, 1) * l1 / (l2 - l1) * (std::exp(-l1 * t) - std::exp(-l2 * t));
        EXPECT_NEAR(Solve(t)[RowOf(43, 99, 1)], expected, 1e-9 * expected) << t;
    }
    const std::vector<double> late = Solve(1e6);
    EXPECT_NEAR(l2 * late[RowOf(43, 99, 1)] / (l1 * late[RowOf(42, 99, 0)]), BranchFraction(42, 99, 0, 1) * l2 / (l2 - l1), 1e-7);
}

// Cs-137 at 100 years: the closed forms of both paths. Its branches (94.69945
// % to Ba-137m, 5.300549 % to Ba-137) add up to 99.999999 %; each is taken
// relative to their sum, so the atoms add up to 1.
TEST_F(InventoryTest, Cs137AfterAHundredYears) {
    Prepare(55, 137, 0);
    const double toMeta = kCs137ToBa137m / (kCs137ToBa137m + 0.05300549);
    EXPECT_NEAR(BranchFraction(55, 137, 0, 1), toMeta, 1e-15);  // the data's second branch
    const double lp = Lambda(kCs137HalfLife), lm = Lambda(kBa137mHalfLife), t = 3.15e9;
    const std::vector<double> n = Solve(t);
    const double cs = std::exp(-lp * t);
    EXPECT_NEAR(n[RowOf(55, 137, 0)], cs, 1e-13);
    EXPECT_NEAR(n[RowOf(56, 137, 1)], toMeta * lp / (lm - lp) * (cs - std::exp(-lm * t)), 1e-19);
    EXPECT_NEAR(n[RowOf(56, 137, 0)] + n[RowOf(56, 137, 1)] + n[RowOf(55, 137, 0)], 1.0, 1e-13);
}

TEST_F(InventoryTest, EndTimeZeroFillsOnlyTheParent) {
    Prepare(55, 137, 0);
    const std::vector<double> n = Solve(0.0, 1.0, 0.0);
    EXPECT_NEAR(n[RowOf(55, 137, 0)], 1.0, 1e-15);
    EXPECT_EQ(n[RowOf(56, 137, 0)], 0.0);
    EXPECT_EQ(n[RowOf(56, 137, 1)], 0.0);
}

// The parent's factor e^(-lt) is dropped once l t exceeds 460 (e^-460 is
// about 1e-200, still a normal double).
TEST_F(InventoryTest, ParentFactorIsCutOffBeyond460) {
    Prepare(56, 137, 1);  // Ba-137m -> Ba-137
    const double l = kNuclideRows[RowOf(56, 137, 1)].decayConstant;
    const std::vector<double> before = Solve(459.5 / l), after = Solve(460.5 / l);
    EXPECT_NEAR(before[RowOf(56, 137, 1)] / std::exp(-459.5), 1.0, 1e-9);
    EXPECT_EQ(after[RowOf(56, 137, 1)], 0.0);
    EXPECT_EQ(after[RowOf(56, 137, 0)], 1.0);
}

// Each chain's members hold, in atoms, the parent amount at every time
// point, from t = 0 to long after every radioactive member is gone.
TEST_F(InventoryTest, ChainsConserveTheAtomsPutIn) {
    struct Case {
        int32_t z, a, i;
    };
    const Case cases[] = {{55, 137, 0}, {27, 60, 1}, {43, 99, 1}, {92, 238, 0}, {92, 235, 0}, {90, 232, 0},
                          {94, 239, 0}, {98, 252, 0}, {88, 226, 0}, {95, 241, 0}, {100, 255, 0}, {79, 170, 0},
                          {110, 270, 1}, {2, 5, 0},   {16, 49, 0}};
    std::vector<double> times(200);
    MakeTimeGrid(1e-6, 1e20, 200, times.data());
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "Z " << c.z << " A " << c.a << " I " << c.i);
        Prepare(c.z, c.a, c.i);
        for (double t : times) {
            const std::vector<double> n = Solve(t, 2.0, 1e20);
            double total = 0;
            for (double v : n) total += v;
            ASSERT_NEAR(total, 2.0, 1e-12) << "t " << t;
        }
    }
}

// Every parent whose paths can be built fits the prepared chain's tables
// (whose capacities are derived from the largest chains of the data set).
TEST_F(InventoryTest, EveryChainOfTheDataSetFitsThePreparedTables) {
    int32_t prepared = 0;
    int32_t largestNodes = 0, largestTerms = 0, largestMembers = 0;
    for (int32_t key = 0; key < data::kNuclideLookupSize; ++key) {
        const ResolvedNuclide r = DecodeLookupEntry(kNuclideLookup[key]);
        if (!r.found()) continue;
        const NuclideRow& n = kNuclideRows[r.row];
        if (!IdentityInRange(n.atomicNumber, n.massNumber, n.isomer)) continue;
        if (BuildDecayPaths(n.atomicNumber, n.massNumber, n.isomer, *paths) != kPathsBuilt) continue;
        ASSERT_EQ(PrepareChain(*paths, *chain), kSolveOk) << n.atomicNumber << " " << n.massNumber;
        ++prepared;
        largestNodes = std::max(largestNodes, chain->nodeCount);
        largestTerms = std::max(largestTerms, chain->termCount);
        largestMembers = std::max(largestMembers, chain->memberCount);
    }
    EXPECT_GT(prepared, 3000);
    RecordProperty("largest_chain", std::to_string(largestNodes) + " nodes, " + std::to_string(largestTerms) +
                                        " terms, " + std::to_string(largestMembers) + " members");
}

// At t = 0 every daughter holds exactly nothing, however long the chain.
TEST_F(InventoryTest, DaughtersAreExactlyZeroAtTheStart) {
    for (const auto& [z, a, i] : {std::tuple{92, 238, 0}, {55, 137, 0}, {16, 49, 0}, {90, 232, 0}}) {
        Prepare(z, a, i);
        SolveInventory(*chain, 0.0, 1.0, 1e17, members.data());
        const int32_t parent = RowOf(z, a, i);
        for (int32_t j = 0; j < chain->memberCount; ++j)
            if (chain->memberRow[j] != parent) {
                EXPECT_EQ(members[j], 0.0) << z << " " << a << " member " << j;
            }
    }
}

// The solver keeps work from one time point to the next (the cluster route's
// moments per cluster split, the bounds' stamps). A point's result must not
// depend on what came before it: the same times in ascending order, in a
// scrambled order that crosses splits back and forth, and with other chains
// prepared in between, give the same bits.
TEST_F(InventoryTest, ResultsDoNotDependOnThePointsSolvedBefore) {
    struct Parent {
        int32_t z, a, i;
    };
    const Parent parents[] = {{92, 238, 0}, {92, 235, 0}, {90, 232, 0}, {88, 226, 0}, {93, 237, 0}, {92, 234, 0}};
    std::vector<double> times(120);
    MakeTimeGrid(1e-3, 1e16, static_cast<int32_t>(times.size()), times.data());
    // Each chain alone, times ascending.
    std::vector<std::vector<std::vector<double>>> alone;
    for (const Parent& p : parents) {
        Prepare(p.z, p.a, p.i);
        alone.emplace_back();
        for (double t : times) alone.back().push_back(Solve(t, 1.0, 1e16));
    }
    // Times scrambled (37 is prime to 120), the chains taking turns.
    for (size_t k = 0; k < times.size(); ++k) {
        const size_t point = (k * 37) % times.size();
        for (size_t c = 0; c < std::size(parents); ++c) {
            Prepare(parents[c].z, parents[c].a, parents[c].i);
            EXPECT_EQ(Solve(times[point], 1.0, 1e16), alone[c][point])
                << "Z " << parents[c].z << " A " << parents[c].a << " t = " << times[point];
        }
    }
}
}  // namespace
}  // namespace radphys
