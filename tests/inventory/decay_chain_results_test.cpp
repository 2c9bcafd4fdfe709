// DECAY results a health physicist checks first: activities in secular
// equilibrium equal to the parent's times the branchings, short-lived
// members listed by their activity, columns in order of growing in, chains
// with fission, Z >= 100 or equal half-lives that balance, and no negative
// or error cell in any parent's table.
#include <gtest/gtest.h>

#include <cmath>
#include <iostream>
#include <vector>

#include "inventory/result_store.h"
#include "nuclides/nuclide_lookup.h"
#include "nuclides/nuclide_table.h"
#include "radphys.h"

namespace radphys {
namespace {

constexpr double kYear = 3.15576e7;  // s
constexpr size_t kCells = static_cast<size_t>(kDecayTableRows) * kDecayTableColumns;

struct Id {
    int32_t z, a, i;
};

const NuclideRow& Row(Id n) { return kNuclideRows[LookupAnyIdentity(n.z, n.a, n.i).row]; }

// Fraction of the decays of `from` that lead to `to`: its branching
// percentage over the sum of its percentages (from the data set).
double Branch(Id from, Id to) {
    const ResolvedNuclide r = LookupAnyIdentity(from.z, from.a, from.i);
    double sum = 0, share = 0;
    for (int32_t k = r.row; k < r.row + r.branchCount; ++k) {
        const NuclideRow& b = kNuclideRows[k];
        sum += b.branchPercent;
        if (from.z + b.deltaZ == to.z && from.a + b.deltaA == to.a && from.i + b.deltaI == to.i)
            share += b.branchPercent;
    }
    return share / sum;
}

class ChainResults : public ::testing::Test {
protected:
    std::vector<double> table = std::vector<double>(kCells, 0.0);
    void SetUp() override { RESETMEM(); }
    void TearDown() override { RESETMEM(); }
    double Cell(int32_t r, int32_t c) const { return table[static_cast<size_t>(kDecayTableColumns) * r + c]; }
    int32_t ColumnOf(Id n, int32_t columns) const {
        for (int32_t c = 1; c <= columns; ++c)
            if (Cell(0, c) == NuclideCode(n.z, n.a, n.i)) return c;
        return 0;
    }
};

// U-238 after 1e9 years. Along a linear chain in secular equilibrium the
// activity of member m is the parent's times the branchings times
// prod_{k=2..m} l_k / (l_k - l_1), the Bateman solution once every term but
// the parent's has died away. The route through Pa-234 (6.7 h) instead of
// Pa-234m changes that product by less than 1e-13.
TEST_F(ChainResults, SecularEquilibriumOfTheUraniumSeries) {
    const int32_t columns = DECAY(table.data(), 92, 238, 0, 1.0, 0.0, 1e9 * kYear, 2, 2);
    ASSERT_GT(columns, 15);
    EXPECT_EQ(Cell(0, 1), 920238.0);
    for (int32_t c = 2; c <= columns; ++c) EXPECT_EQ(Cell(1, c), 0.0) << Cell(0, c);

    const Id u238{92, 238, 0}, th234{90, 234, 0}, pa234m{91, 234, 1}, u234{92, 234, 0}, th230{90, 230, 0},
        ra226{88, 226, 0}, rn222{86, 222, 0}, po218{84, 218, 0}, pb214{82, 214, 0};
    const double l1 = Row(u238).decayConstant;
    auto transient = [&](std::initializer_list<Id> members) {
        double f = 1;
        for (Id m : members) f *= Row(m).decayConstant / (Row(m).decayConstant - l1);
        return f;
    };
    const struct {
        Id member;
        double expected;
    } cases[] = {
        {th234, Branch(u238, th234) * transient({th234})},
        {pa234m, Branch(u238, th234) * Branch(th234, pa234m) * transient({th234, pa234m})},
        {u234, Branch(u238, th234) * transient({th234, pa234m, u234})},
        {th230, Branch(u238, th234) * Branch(u234, th230) * transient({th234, pa234m, u234, th230})},
        {ra226, Branch(u238, th234) * Branch(u234, th230) * Branch(th230, ra226) *
                    transient({th234, pa234m, u234, th230, ra226})},
        {rn222, Branch(u238, th234) * Branch(u234, th230) * Branch(th230, ra226) *
                    transient({th234, pa234m, u234, th230, ra226, rn222})},
        {pb214, Branch(u238, th234) * Branch(u234, th230) * Branch(th230, ra226) * Branch(po218, pb214) *
                    transient({th234, pa234m, u234, th230, ra226, rn222, po218, pb214})},
    };
    const double parent = Cell(2, 1);
    for (const auto& c : cases) {
        const int32_t column = ColumnOf(c.member, columns);
        ASSERT_NE(column, 0) << c.member.z << " " << c.member.a;
        EXPECT_NEAR(Cell(2, column) / parent, c.expected, 1e-9) << c.member.z << " " << c.member.a;
    }
    // The rest of the main chain to Po-210: each within 0.01 % of the
    // parent's activity times the branchings that lead to it (side routes
    // and the transient factors above stay below that).
    const Id bi214{83, 214, 0}, po214{84, 214, 0}, pb210{82, 210, 0}, bi210{83, 210, 0}, po210{84, 210, 0};
    const struct {
        Id member;
        double branchings;
    } rest[] = {{po218, 1.0}, {bi214, 1.0}, {po214, Branch(bi214, po214)}, {pb210, 1.0},
                {bi210, Branch(pb210, bi210)}, {po210, Branch(pb210, bi210)}};
    for (const auto& c : rest) {
        const int32_t column = ColumnOf(c.member, columns);
        ASSERT_NE(column, 0) << c.member.z << " " << c.member.a;
        EXPECT_NEAR(Cell(2, column) / parent, c.branchings, 1e-4) << c.member.z << " " << c.member.a;
    }
}

// Short-lived members that hold far less than 1e-25 g are listed by their
// activity: Po-212 (0.3 us) in 1 g of Th-232 after a year, at Bi-212's
// activity times its beta branch; Po-214 (164 us) in 1 g of U-238 after a
// million years.
TEST_F(ChainResults, ShortLivedMembersWithRealActivityAreListed) {
    int32_t columns = DECAY(table.data(), 90, 232, 0, 1.0, 0.0, kYear, 2, 2);
    ASSERT_GT(columns, 5);
    const Id bi212{83, 212, 0}, po212{84, 212, 0};
    const int32_t po = ColumnOf(po212, columns), bi = ColumnOf(bi212, columns);
    ASSERT_NE(po, 0);
    ASSERT_NE(bi, 0);
    const double lPo = Row(po212).decayConstant, lBi = Row(bi212).decayConstant;
    EXPECT_NEAR(Cell(2, po) / Cell(2, bi), Branch(bi212, po212) * lPo / (lPo - lBi), 1e-6);
    RESETMEM();
    columns = DECAY(table.data(), 92, 238, 0, 1.0, 0.0, 1e6 * kYear, 2, 2);
    EXPECT_NE(ColumnOf({84, 214, 0}, columns), 0);
}

// On a geometric grid the parent comes first and every descendant follows
// in the order in which it grows in: each column's first non-zero time point
// is no earlier than the previous column's, and every descendant is 0 at
// t = 0.
TEST_F(ChainResults, ColumnsFollowTheOrderOfGrowingIn) {
    const int32_t columns = DECAY(table.data(), 92, 238, 0, 1.0, 1.0, 1e17, 60, 1);
    ASSERT_GT(columns, 15);
    EXPECT_EQ(Cell(0, 1), 920238.0);
    EXPECT_EQ(Cell(1, 1), 1.0);
    int32_t previous = 1;
    for (int32_t c = 2; c <= columns; ++c) {
        int32_t first = 1;
        while (first <= 60 && Cell(first, c) == 0.0) ++first;
        EXPECT_GE(first, 2) << Cell(0, c);
        EXPECT_GE(first, previous) << Cell(0, c);
        previous = first;
    }
    // Th-234, U-238's only daughter, is the first to grow in.
    EXPECT_EQ(Cell(0, 2), 900234.0);
}

// Chains that used to fail the balance or the solve: spontaneous fission
// (Cf-252, Cm-244), and the equal half-lives of S-49 -> S-48 -> Cl-48 (all
// 0.2 us), on grids from 0. The half-lives are the evaluated ones.
TEST_F(ChainResults, FissionAndEqualHalfLivesSucceed) {
    const struct {
        Id parent;
        double end;
    } cases[] = {{{98, 252, 0}, 10 * kYear}, {{96, 244, 0}, 100 * kYear}, {{94, 242, 0}, 1e6 * kYear},
                 {{16, 49, 0}, 1e-5},         {{17, 48, 0}, 1e-5},          {{100, 255, 0}, kYear}};
    for (const auto& c : cases) {
        RESETMEM();
        EXPECT_GT(DECAY(table.data(), c.parent.z, c.parent.a, c.parent.i, 1.0, 0.0, c.end, 11, 1), 0)
            << c.parent.z << " " << c.parent.a;
    }
    EXPECT_NEAR(HALFLIFE(76, 179, 0), 390.0, 1e-12 * 390.0);
    EXPECT_EQ(HALFLIFE(16, 48, 0), HALFLIFE(16, 49, 0));
}

// Every parent of the data set on a geometric grid from 1e-6 s to 1e17 s in
// the dose-rate mode: no cell negative, none an error code, none not
// finite. A chain that lists more than the 98 nuclides a merge carries fails
// the balance (-8, a real loss): its stored masses must still be sound.
// (The sanitizer build, slower, walks every seventh parent.)
TEST_F(ChainResults, NoParentGivesANegativeOrErrorCell) {
#if defined(__SANITIZE_ADDRESS__)
    constexpr int32_t kStride = 7;
#else
    constexpr int32_t kStride = 1;
#endif
    int32_t parents = 0, failed = 0, lostBeyondTheWindow = 0;
    for (int32_t key = 0; key < data::kNuclideLookupSize; ++key) {
        const ResolvedNuclide r = DecodeLookupEntry(kNuclideLookup[key]);
        if (!r.found()) continue;
        const NuclideRow& n = kNuclideRows[r.row];
        if (!IdentityInRange(n.atomicNumber, n.massNumber, n.isomer) || n.meanLife == 0.0) continue;
        if (parents++ % kStride != 0) continue;
        RESETMEM();
        const int32_t columns = DECAY(table.data(), n.atomicNumber, n.massNumber, n.isomer, 1.0, 1e-6, 1e17, 40, 3);
        if (columns == 93) continue;  // chains beyond 300 paths are refused
        if (columns == -8) {
            ++lostBeyondTheWindow;
            EXPECT_GE(StoredResultCount(), 90) << n.atomicNumber << " " << n.massNumber << " " << n.isomer;
            for (int32_t r2 = 1; r2 <= 40; ++r2)
                for (int32_t c = 1; c <= StoredResultCount(); ++c) EXPECT_GE(StoredResultCell(r2, c), 0.0);
            continue;
        }
        ASSERT_GE(columns, 0) << n.atomicNumber << " " << n.massNumber << " " << n.isomer;
        for (int32_t r2 = 1; r2 <= 40; ++r2)
            for (int32_t c = 1; c <= columns; ++c) {
                const double v = Cell(r2, c);
                if (!(v >= 0.0) || !std::isfinite(v)) {
                    ++failed;
                    ADD_FAILURE() << n.atomicNumber << " " << n.massNumber << " " << n.isomer << " row " << r2
                                  << " code " << Cell(0, c) << ": " << v;
                }
            }
        if (failed > 20) break;
    }
    EXPECT_GT(parents, 3000);
    std::cout << "parents whose list outgrew the 98 carried: " << lostBeyondTheWindow << "\n";
}

}  // namespace
}  // namespace radphys
