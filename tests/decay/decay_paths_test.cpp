// Decay chain construction: the paths of a few chains worked out by hand from
// their branchings, and for every nuclide of the data set the path count,
// depth and total weight against a recursive walk of the decay graph.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "decay/decay_paths.h"
#include "nuclides/nuclide_lookup.h"

namespace radphys {
namespace {

int32_t RowOf(int32_t z, int32_t a, int32_t i) { return LookupAnyIdentity(z, a, i).row; }

std::vector<int32_t> PathRows(const DecayPaths& paths, int32_t p) {
    return std::vector<int32_t>(paths.memberRow[p], paths.memberRow[p] + paths.pathLength[p]);
}

class DecayPathsTest : public ::testing::Test {
protected:
    std::unique_ptr<DecayPaths> paths = std::make_unique<DecayPaths>();
};

TEST_F(DecayPathsTest, StableParentIsOnePathOfItself) {
    ASSERT_EQ(BuildDecayPaths(1, 1, 0, *paths), kPathsBuilt);  // H-1
    EXPECT_EQ(paths->pathCount, 1);
    EXPECT_EQ(paths->pathLength[0], 1);
    EXPECT_EQ(paths->pathWeight[0], 1.0);
    EXPECT_EQ(paths->memberRow[0][0], RowOf(1, 1, 0));
}

// Cs-137 decays 5.300549 % to Ba-137 and 94.69945 % to Ba-137m (ENDF/B-VIII.1,
// in the order of the evaluation's decay modes); Ba-137m goes to Ba-137.
// The two add up to 99.999999 %: each fraction is taken relative to that.
TEST_F(DecayPathsTest, Cs137HasADirectAndAMetastablePath) {
    ASSERT_EQ(BuildDecayPaths(55, 137, 0, *paths), kPathsBuilt);
    ASSERT_EQ(paths->pathCount, 2);
    const int32_t cs = RowOf(55, 137, 0), ba = RowOf(56, 137, 0), bam = RowOf(56, 137, 1);
    EXPECT_EQ(PathRows(*paths, 0), (std::vector<int32_t>{cs, ba}));
    EXPECT_EQ(PathRows(*paths, 1), (std::vector<int32_t>{cs, bam, ba}));
    EXPECT_NEAR(paths->pathWeight[0], 0.05300549 / 0.99999999, 1e-15);
    EXPECT_NEAR(paths->pathWeight[1], 0.9469945 / 0.99999999, 1e-15);
}

// Mo-99: 12.11359 % to Tc-99, 87.88641 % to Tc-99m; Tc-99m: 0.0037 % to Ru-99,
// 99.9963 % to Tc-99; Tc-99 to stable Ru-99. Path 1 takes every first branch;
// the fork at Mo-99 (pass 1) is path 2, the fork at Tc-99m (pass 2) path 3.
TEST_F(DecayPathsTest, ForksAreNumberedByPassThenSourcePathThenBranch) {
    ASSERT_EQ(BuildDecayPaths(42, 99, 0, *paths), kPathsBuilt);
    ASSERT_EQ(paths->pathCount, 3);
    const int32_t mo = RowOf(42, 99, 0), tc = RowOf(43, 99, 0), tcm = RowOf(43, 99, 1), ru = RowOf(44, 99, 0);
    EXPECT_EQ(PathRows(*paths, 0), (std::vector<int32_t>{mo, tc, ru}));
    EXPECT_EQ(PathRows(*paths, 1), (std::vector<int32_t>{mo, tcm, ru}));
    EXPECT_EQ(PathRows(*paths, 2), (std::vector<int32_t>{mo, tcm, tc, ru}));
    EXPECT_NEAR(paths->pathWeight[0], 0.1211359, 1e-15);
    EXPECT_NEAR(paths->pathWeight[1], 0.8788641 * 0.000037, 1e-18);
    EXPECT_NEAR(paths->pathWeight[2], 0.8788641 * 0.999963, 1e-15);
}

// U-235's first decay mode in the evaluation is spontaneous fission (7.2e-9 %),
// which ends in the sink row at once: path 1, weight 7.2e-11. Every other
// path of the actinium series ends in Pb-207 or, through Pa-231's own
// fission branch, in the sink row.
TEST_F(DecayPathsTest, SpontaneousFissionEndsInTheSinkRow) {
    ASSERT_EQ(BuildDecayPaths(92, 235, 0, *paths), kPathsBuilt);
    const int32_t sink = RowOf(kMaxAtomicNumber, kMaxMassNumber, 0);
    EXPECT_EQ(sink, data::kSinkRow);
    EXPECT_EQ(PathRows(*paths, 0), (std::vector<int32_t>{RowOf(92, 235, 0), sink}));
    const ResolvedNuclide u235 = LookupAnyIdentity(92, 235, 0);
    double percentSum = 0;
    for (int32_t b = 0; b < u235.branchCount; ++b) percentSum += kNuclideRows[u235.row + b].branchPercent;
    EXPECT_NEAR(paths->pathWeight[0], 7.2e-9 / percentSum, 1e-24);
    for (int32_t p = 1; p < paths->pathCount; ++p) {
        const int32_t end = paths->memberRow[p][paths->pathLength[p] - 1];
        EXPECT_TRUE(end == sink || end == RowOf(82, 207, 0)) << "path " << p + 1;
    }
}

TEST_F(DecayPathsTest, AbsentParentAndOversizedChainsFail) {
    EXPECT_EQ(BuildDecayPaths(27, 1, 0, *paths), kDecayNuclideAbsent);
    // Ir-164m needs more than 300 paths (its proton, alpha and beta-plus
    // branches multiply through the whole light-iridium region).
    EXPECT_EQ(BuildDecayPaths(77, 164, 1, *paths), kDecayChainTooLarge);
    // Cf-243 stays below the limit with our data.
    EXPECT_EQ(BuildDecayPaths(98, 243, 0, *paths), kPathsBuilt);
}

// Independent walk of the decay graph: number of paths, longest path and
// total weight below each row, by recursion over the branches.
struct GraphWalk {
    struct Below {
        double paths = -1, depth = 0, weight = 0;
    };
    std::vector<Below> memo = std::vector<Below>(data::kNuclideRowCount);

    int32_t Daughter(int32_t row, int32_t b) const {
        const NuclideRow& n = kNuclideRows[row];
        const NuclideRow& branch = kNuclideRows[b];
        if (n.atomicNumber + branch.deltaZ > 999) return data::kSinkRow;
        return LookupAnyIdentity(n.atomicNumber + branch.deltaZ, n.massNumber + branch.deltaA,
                                 n.isomer + branch.deltaI)
            .row;
    }
    const Below& Walk(int32_t row) {
        Below& b = memo[row];
        if (b.paths >= 0) return b;
        if (kNuclideRows[row].meanLife == 0.0) return b = {1, 1, 1};
        const NuclideRow& n = kNuclideRows[row];
        const ResolvedNuclide r = LookupAnyIdentity(n.atomicNumber, n.massNumber, n.isomer);
        Below sum{0, 0, 0};
        double percentSum = 0;
        for (int32_t k = r.row; k < r.row + r.branchCount; ++k) percentSum += kNuclideRows[k].branchPercent;
        for (int32_t k = r.row; k < r.row + r.branchCount; ++k) {
            const Below& d = Walk(Daughter(row, k));
            sum.paths += d.paths;
            sum.depth = std::max(sum.depth, d.depth + 1);
            sum.weight += kNuclideRows[k].branchPercent / percentSum * d.weight;
        }
        return memo[row] = sum;
    }
};

TEST_F(DecayPathsTest, EveryNuclideMatchesAWalkOfItsDecayGraph) {
    GraphWalk walk;
    int32_t built = 0, refused = 0;
    for (int32_t key = 0; key < data::kNuclideLookupSize; ++key) {
        const ResolvedNuclide parent = DecodeLookupEntry(kNuclideLookup[key]);
        if (!parent.found()) continue;
        const NuclideRow& p = kNuclideRows[parent.row];
        if (!IdentityInRange(p.atomicNumber, p.massNumber, p.isomer)) continue;
        const GraphWalk::Below expected = walk.Walk(parent.row);
        const int32_t status = BuildDecayPaths(p.atomicNumber, p.massNumber, p.isomer, *paths);
        SCOPED_TRACE(testing::Message() << "Z " << p.atomicNumber << " A " << p.massNumber << " I " << p.isomer);
        if (expected.paths > kMaxDecayPaths || expected.depth > kMaxGenerations) {
            EXPECT_EQ(status, kDecayChainTooLarge);
            ++refused;
            continue;
        }
        ASSERT_EQ(status, kPathsBuilt);
        ++built;
        EXPECT_EQ(paths->pathCount, expected.paths);
        double weight = 0;
        int32_t longest = 0;
        for (int32_t k = 0; k < paths->pathCount; ++k) {
            const int32_t length = paths->pathLength[k];
            longest = std::max(longest, length);
            weight += paths->pathWeight[k];
            // A path runs through radioactive members to one stable end.
            for (int32_t g = 0; g + 1 < length; ++g) ASSERT_GT(kNuclideRows[paths->memberRow[k][g]].meanLife, 0.0);
            ASSERT_EQ(kNuclideRows[paths->memberRow[k][length - 1]].meanLife, 0.0);
        }
        EXPECT_EQ(longest, expected.depth);
        EXPECT_NEAR(weight, expected.weight, 1e-12 * expected.weight);
    }
    // The data set has both kinds; the count of each is no property to pin.
    EXPECT_GT(built, 3000);
    EXPECT_GT(refused, 0);
}

}  // namespace
}  // namespace radphys
