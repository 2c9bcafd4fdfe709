// DECAY and RESETMEM as a host calls them: the Cs-137 example worked out from
// its half-lives, a two-parent mixture, every status with the state it leaves
// in the host's table and in the store, and the output modes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "inventory/call_list.h"
#include "inventory/result_store.h"
#include "support/decay_plain_bateman.h"
#include "nuclides/nuclide_lookup.h"
#include "radphys.h"

namespace radphys {
namespace {

constexpr double kCs137HalfLife = 9.492526e8;   // s, ENDF/B-VIII.1
constexpr double kBa137mHalfLife = 153.12;      // s
constexpr double kCs137ToBa137m = 0.9469945;    // branching to Ba-137m
constexpr double kCs137Branchings = 0.99999999;  // sum of its two branchings
constexpr double kSentinel = 7.25;              // marks cells DECAY must not touch
constexpr size_t kCells = static_cast<size_t>(kDecayTableRows) * kDecayTableColumns;

double Lambda(double halfLife) { return 1.0 / (halfLife * 1.442695041); }
double MassOf(int32_t z, int32_t a, int32_t i) { return kNuclideRows[LookupAnyIdentity(z, a, i).row].atomicMass; }

struct StoreSnapshot {
    int32_t resultCount;
    double inputTotal;
    RememberedGrid grid;
    std::vector<double> cells;
    bool operator==(const StoreSnapshot& o) const {
        return resultCount == o.resultCount && inputTotal == o.inputTotal && grid.endTime == o.grid.endTime &&
               grid.startTime == o.grid.startTime && grid.pointCount == o.grid.pointCount &&
               grid.mode == o.grid.mode && grid.remembered == o.grid.remembered && cells == o.cells;
    }
};

// The store's state; its cells in rows 0 .. rows - 1 (the tests' grids have
// few points, and no call writes a row beyond its grid).
StoreSnapshot Snapshot(int32_t rows = 8) {
    StoreSnapshot s{StoredResultCount(), StoredInputTotal(), StoredGrid(), {}};
    for (int32_t r = 0; r < rows; ++r)
        for (int32_t c = 0; c < kDecayTableColumns; ++c) s.cells.push_back(StoredResultCell(r, c));
    return s;
}

class DecayTest : public ::testing::Test {
protected:
    std::vector<double> table = std::vector<double>(kCells, 0.0);

    void SetUp() override { RESETMEM(); }
    void TearDown() override { RESETMEM(); }

    double& Cell(int32_t r, int32_t c) { return table[static_cast<size_t>(kDecayTableColumns) * r + c]; }
    int32_t Cs137(int32_t mode, double grams = 1.0) {
        return DECAY(table.data(), 55, 137, 0, grams, 3.15e7, 3.15e9, 5, mode);
    }
    void FillSentinel() { std::fill(table.begin(), table.end(), kSentinel); }
    bool AllCells(double value) const {
        return std::all_of(table.begin(), table.end(), [&](double v) { return v == value; });
    }
    int32_t ColumnOf(int32_t code, int32_t columns) {
        for (int32_t c = 1; c <= columns; ++c)
            if (Cell(0, c) == code) return c;
        return 0;
    }
    // The atoms of row r over the first `columns` columns, in grams of a
    // nuclide of `parentMass` u: each cell's mass times parentMass over its
    // nuclide's atomic mass (from the data set).
    double AtomTotal(int32_t r, int32_t columns, double parentMass) {
        double total = 0;
        for (int32_t c = 1; c <= columns; ++c) {
            const DecodedCode id = DecodeNuclideCode(static_cast<int32_t>(Cell(0, c)));
            total += Cell(r, c) * parentMass / kNuclideRows[LookupAnyIdentity(id.z, id.a, id.i).row].atomicMass;
        }
        return total;
    }
};

// 1 g of Cs-137 from 3.15e7 to 3.15e9 s on 5 points, in grams.
TEST_F(DecayTest, Cs137ExampleInGrams) {
    ASSERT_EQ(Cs137(1), 3);
    EXPECT_EQ(Cell(0, 0), 0.0);
    EXPECT_EQ(Cell(0, 1), 550137.0);
    EXPECT_EQ(Cell(0, 2), 560137.0);
    EXPECT_EQ(Cell(0, 3), 561137.0);
    EXPECT_EQ(Cell(0, 4), 0.0);
    const double times[] = {0, 3.15e7, 1.4621e8, 6.7865e8, 3.15e9};
    for (int32_t r = 1; r <= 5; ++r) EXPECT_NEAR(Cell(r, 0), times[r - 1], 1e-4 * times[r - 1]) << r;
    EXPECT_EQ(Cell(6, 0), 0.0);

    // The branchings add up to 99.999999 %; each is taken relative to that
    // sum. Ba-137m's atoms weigh its own atomic mass.
    const double lp = Lambda(kCs137HalfLife), lm = Lambda(kBa137mHalfLife);
    const double massRatio = MassOf(56, 137, 1) / MassOf(55, 137, 0);
    for (int32_t r = 1; r <= 5; ++r) {
        const double t = Cell(r, 0);
        EXPECT_NEAR(AtomTotal(r, 3, MassOf(55, 137, 0)), 1.0, 1e-12) << r;
        EXPECT_NEAR(Cell(r, 1), std::exp2(-t / kCs137HalfLife), 1e-9) << r;
        const double ba137m = kCs137ToBa137m / kCs137Branchings * lp / (lm - lp) *
                              (std::exp(-lp * t) - std::exp(-lm * t)) * massRatio;
        EXPECT_NEAR(Cell(r, 3), ba137m, 1e-9 * ba137m) << r;
    }
    // 2^(-t / T1/2), to the 1e-10 by which ln 2 differs from the data set's
    // 1 / 1.442695041.
    EXPECT_NEAR(Cell(5, 1), 0.10024, 1e-5);
    EXPECT_NEAR(Cell(5, 1), std::exp2(-3.15e9 / kCs137HalfLife), 1e-10);
    EXPECT_LT(std::fabs(Cell(1, 2)), 1e-14);  // Ba-137 at rounding level at t = 0
    EXPECT_EQ(Cell(1, 3), 0.0);               // Ba-137m's two-term sum cancels exactly
    EXPECT_EQ(StoredInputTotal(), 1.0);
}

// Activities are GETBEQ of the stored masses; Ba-137m runs at the branching
// times lm / (lm - lp) of Cs-137's activity once it has grown in. Toxicity
// is GETTOXIC of the masses.
TEST_F(DecayTest, ActivityAndToxicityModesConvertTheStoredMasses) {
    ASSERT_EQ(Cs137(1), 3);
    const std::vector<double> grams = table;
    for (int32_t mode : {2, 4}) {
        RESETMEM();
        ASSERT_EQ(Cs137(mode), 3);
        const int32_t ids[4][3] = {{0, 0, 0}, {55, 137, 0}, {56, 137, 0}, {56, 137, 1}};
        for (int32_t r = 0; r <= 5; ++r) EXPECT_EQ(Cell(r, 0), grams[kDecayTableColumns * r]);
        for (int32_t c = 1; c <= 3; ++c) {
            EXPECT_EQ(Cell(0, c), grams[c]);
            for (int32_t r = 1; r <= 5; ++r) {
                const double m = grams[kDecayTableColumns * r + c];
                const auto* id = ids[c];
                EXPECT_EQ(Cell(r, c), mode == 2 ? GETBEQ(id[0], id[1], id[2], m) : GETTOXIC(id[0], id[1], id[2], m));
            }
        }
        if (mode == 2) {
            EXPECT_NEAR(Cell(1, 1), 3.2e12, 0.02e12);
            for (int32_t r = 1; r <= 5; ++r) EXPECT_EQ(Cell(r, 2), 0.0);  // stable Ba-137
            const double lp = Lambda(kCs137HalfLife), lm = Lambda(kBa137mHalfLife);
            for (int32_t r = 2; r <= 5; ++r)
                EXPECT_NEAR(Cell(r, 3) / Cell(r, 1), kCs137ToBa137m * lm / (lm - lp), 1e-4) << r;
        }
    }
}

// 1 g Cs-137 then 2 g Co-60m on the same grid: the second call's columns
// follow the first's in the order in which its nuclides grow in: Co-60m, the
// parent, at t = 0 (where every daughter is exactly 0), then Co-60 and Ni-60,
// both present from the second point on, by ascending row.
TEST_F(DecayTest, MixtureColumnsFollowInOrderOfFirstAppearance) {
    ASSERT_EQ(Cs137(1), 3);
    ASSERT_EQ(DECAY(table.data(), 27, 60, 1, 2.0, 3.15e7, 3.15e9, 5, 1), 6);
    const double codes[] = {0, 550137, 560137, 561137, 271060, 270060, 280060, 0};
    for (int32_t c = 0; c <= 7; ++c) EXPECT_EQ(Cell(0, c), codes[c]) << c;
    EXPECT_EQ(StoredInputTotal(), 3.0);
    for (int32_t r = 1; r <= 5; ++r) {
        EXPECT_NEAR(AtomTotal(r, 3, MassOf(55, 137, 0)), 1.0, 1e-12) << r;
        const double cobalt =
            Cell(r, 4) / MassOf(27, 60, 1) + Cell(r, 5) / MassOf(27, 60, 0) + Cell(r, 6) / MassOf(28, 60, 0);
        EXPECT_NEAR(cobalt * MassOf(27, 60, 1), 2.0, 2e-12) << r;
    }
    EXPECT_EQ(Cell(1, 5), 0.0);
    EXPECT_EQ(Cell(1, 6), 0.0);
    // Co-60m (10.5 min) is gone after a year; Co-60 follows its 5.27 y decay.
    EXPECT_EQ(Cell(2, 4), 0.0);
}

// Two calls with the same parent double every cell of its columns.
TEST_F(DecayTest, RepeatedParentDoublesItsColumns) {
    ASSERT_EQ(Cs137(1), 3);
    const std::vector<double> once = table;
    ASSERT_EQ(Cs137(1), 3);
    for (int32_t r = 1; r <= 5; ++r)
        for (int32_t c = 1; c <= 3; ++c) EXPECT_NEAR(Cell(r, c), 2 * once[kDecayTableColumns * r + c], 1e-15) << r;
}

// One time point: the end time alone, normalised to the amount.
TEST_F(DecayTest, SinglePointIsTheEndTime) {
    ASSERT_EQ(DECAY(table.data(), 55, 137, 0, 2.0, 0.0, 3.15e9, 1, 1), 3);
    EXPECT_EQ(Cell(1, 0), 3.15e9);
    EXPECT_NEAR(AtomTotal(1, 3, MassOf(55, 137, 0)), 2.0, 1e-12);
    EXPECT_NEAR(Cell(1, 1), 2.0 * std::exp2(-3.15e9 / kCs137HalfLife), 1e-9);
    EXPECT_EQ(Cell(2, 0), 0.0);
}

// Several members of the uranium series have branchings that add up to a
// little more or less than 100 %; taken relative to their sums, they carry
// every atom: the parent holds the amount at t = 0, and the stored atoms
// balance at every point but for U-238's spontaneous fission (5.46e-5 % of
// its decays), whose share is not stored.
TEST_F(DecayTest, BranchingsNeitherMakeNorLoseAtoms) {
    const int32_t columns = DECAY(table.data(), 92, 238, 0, 1.0, 0.0, 3.15e16, 11, 1);
    ASSERT_GT(columns, 10);
    EXPECT_EQ(Cell(0, 1), 920238.0);
    EXPECT_EQ(Cell(1, 1), 1.0);
    for (int32_t r = 1; r <= 11; ++r) {
        const double fission = 5.46e-7 / (1 + 5.46e-7) * (1 - Cell(r, 1));
        EXPECT_NEAR(AtomTotal(r, columns, MassOf(92, 238, 0)), 1.0 - fission, 1e-11) << r;
    }
    // Mass falls as alpha particles leave: 8 of them from U-238 to Pb-206.
    // (U-234 and Th-230 still hold some 5e-4 of the decayed atoms.)
    const int32_t lead = ColumnOf(820206, columns);
    ASSERT_NE(lead, 0);
    EXPECT_NEAR(Cell(11, lead) / (1 - Cell(11, 1)), MassOf(82, 206, 0) / MassOf(92, 238, 0), 1e-3);
}

// The free neutron enters as He-5's daughter (code 1). The exports refuse
// its identity (Z = 0), but its cells hold its own activity: He-5 (7e-22 s)
// is gone at once, and the neutron (mean life 885.67 s in the data) decays
// with e^(-t / 885.67 s): at 5000 s, 1 g of He-5 (5.012 u) leaves
// e^(-5000 / 885.67) / 5.012 mol of neutrons (one u being 1.660540187e-24 g,
// as the library takes it). No dose rate, no toxicity.
TEST_F(DecayTest, FreeNeutronCellsHoldItsActivity) {
    const double molesAt5000 = std::exp(-5000.0 / 885.6704856699) / MassOf(2, 5, 0);
    const double expected = molesAt5000 / 1.660540187e-24 / 885.6704856699;
    for (int32_t mode : {2, 3, 4}) {
        RESETMEM();
        ASSERT_EQ(DECAY(table.data(), 2, 5, 0, 1.0, 0.0, 1e4, 3, mode), 3);
        int32_t neutron = 0;
        for (int32_t c = 1; c <= 3; ++c)
            if (Cell(0, c) == 1.0) neutron = c;
        ASSERT_NE(neutron, 0);
        for (int32_t r = 1; r <= 3; ++r) EXPECT_GE(Cell(r, neutron), 0.0) << mode;
        if (mode == 2) {
            EXPECT_NEAR(Cell(2, neutron), expected, 1e-6 * expected);
        } else {
            EXPECT_EQ(Cell(2, neutron), 0.0) << mode;
        }
    }
}

// Modes outside 0 .. 4 merge but write nothing.
TEST_F(DecayTest, ModesWithoutConversionLeaveTheTableZero) {
    for (int32_t mode : {5, -1, 2147483647}) {
        RESETMEM();
        FillSentinel();
        EXPECT_EQ(Cs137(mode), 3) << mode;
        EXPECT_TRUE(AllCells(0.0)) << mode;
        EXPECT_EQ(StoredResultCount(), 3);
    }
}

// Refusals before anything is computed: the host's table and the store stay
// as they were.
TEST_F(DecayTest, ArgumentRefusalsTouchNothing) {
    ASSERT_EQ(Cs137(1), 3);
    const StoreSnapshot before = Snapshot();
    const struct {
        int32_t z, a, i;
        double grams;
        int32_t expected;
    } cases[] = {{0, 137, 0, 1, -2},   {111, 137, 0, 1, -2},  {55, 0, 0, 1, -2},  {55, 271, 0, 1, -2},
                 {55, 137, 3, 1, -2},  {55, 137, -1, 1, -2},  {55, 137, 0, 0, -3}, {55, 137, 0, -1, -3},
                 {55, 137, 0, NAN, -3}, {0, 137, 0, -1, -2}};
    for (const auto& c : cases) {
        FillSentinel();
        EXPECT_EQ(DECAY(table.data(), c.z, c.a, c.i, c.grams, 3.15e7, 3.15e9, 5, 1), c.expected)
            << c.z << " " << c.a << " " << c.i << " " << c.grams;
        EXPECT_TRUE(AllCells(kSentinel));
        EXPECT_TRUE(Snapshot() == before);
    }
    // A mode-0 call with a bad identity clears nothing either.
    EXPECT_EQ(DECAY(table.data(), 0, 137, 0, 1.0, 3.15e7, 3.15e9, 5, 0), -2);
    EXPECT_TRUE(Snapshot() == before);
}

// A grid that fails the checks is refused without being remembered, on an
// empty store and on a filled one alike: nothing changes, and the next call
// with a sound grid is judged on its own.
TEST_F(DecayTest, RefusedGridsAreNeverRemembered) {
    const struct {
        double start, end;
        int32_t points, expected;
    } cases[] = {{10, 5, 5, -5}, {-1, 5, 5, -5}, {0, -5, 5, -5}, {0, INFINITY, 5, -5}, {NAN, 5, 5, -5},
                 {0, 100, 0, -4}, {0, 100, -3, -4}, {0, 100, 1001, -4}, {10, 5, 0, -5}, {-1, 100, 0, -4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.start << ".." << c.end << " x" << c.points);
        RESETMEM();
        FillSentinel();
        EXPECT_EQ(DECAY(table.data(), 55, 137, 0, 1.0, c.start, c.end, c.points, 1), c.expected);
        EXPECT_EQ(DECAY(table.data(), 55, 137, 0, 1.0, c.start, c.end, c.points, 0), c.expected);
        // The identity and the amount are judged before the grid.
        EXPECT_EQ(DECAY(table.data(), 55, 137, 0, 0.0, c.start, c.end, c.points, 1), -3);
        EXPECT_EQ(DECAY(table.data(), 55, 137, 7, 0.0, c.start, c.end, c.points, 1), -2);
        EXPECT_TRUE(AllCells(kSentinel));
        EXPECT_FALSE(StoredGrid().remembered);
        EXPECT_EQ(DECAY(table.data(), 55, 137, 0, 1.0, 0, 100, 5, 1), 3);

        // On a filled store the refused call leaves store and grid as they were.
        const StoreSnapshot filled = Snapshot();
        FillSentinel();
        EXPECT_EQ(DECAY(table.data(), 27, 60, 0, 1.0, c.start, c.end, c.points, 1), c.expected);
        EXPECT_TRUE(AllCells(kSentinel));
        EXPECT_TRUE(Snapshot() == filled);
    }
}

// Any change of mode, points, start or end empties the store (-6, table all
// 0); the next call takes over its own grid.
TEST_F(DecayTest, GridChangeClearsTheStore) {
    const struct {
        double start, end;
        int32_t points, mode;
    } changes[] = {{3.15e7, 3.15e9, 5, 2}, {3.15e7, 3.15e9, 6, 1}, {3.15e7, 3.2e9, 5, 1}, {0, 3.15e9, 5, 1}};
    for (const auto& c : changes) {
        RESETMEM();
        ASSERT_EQ(Cs137(1), 3);
        FillSentinel();
        EXPECT_EQ(DECAY(table.data(), 55, 137, 0, 1.0, c.start, c.end, c.points, c.mode), -6);
        EXPECT_TRUE(AllCells(0.0));
        EXPECT_EQ(StoredResultCount(), 0);
        EXPECT_EQ(StoredInputTotal(), 0.0);
        EXPECT_FALSE(StoredGrid().remembered);
        EXPECT_EQ(DECAY(table.data(), 55, 137, 0, 1.0, c.start, c.end, c.points, c.mode), 3);
    }
}

TEST_F(DecayTest, ModeZeroClearsStoreAndTable) {
    ASSERT_EQ(Cs137(1), 3);
    FillSentinel();
    EXPECT_EQ(Cs137(0), 0);
    EXPECT_TRUE(AllCells(0.0));
    EXPECT_EQ(StoredResultCount(), 0);
    EXPECT_EQ(StoredInputTotal(), 0.0);
    EXPECT_FALSE(StoredGrid().remembered);
}

// Chains that cannot be built: the table all 0, the store as before (its
// remembered grid included).
TEST_F(DecayTest, ChainFailuresZeroTheTableAndKeepTheStore) {
    ASSERT_EQ(Cs137(1), 3);
    const StoreSnapshot before = Snapshot();
    FillSentinel();
    EXPECT_EQ(DECAY(table.data(), 27, 1, 0, 1.0, 3.15e7, 3.15e9, 5, 1), 98);  // absent Co-1
    EXPECT_TRUE(AllCells(0.0));
    EXPECT_TRUE(Snapshot() == before);
    FillSentinel();
    EXPECT_EQ(DECAY(table.data(), 77, 164, 1, 1.0, 3.15e7, 3.15e9, 5, 1), 93);  // Ir-164m: > 300 paths
    EXPECT_TRUE(AllCells(0.0));
    EXPECT_TRUE(Snapshot() == before);
}

// Cf-252 fissions 3.092 % of the time; that share gathers in the sink row,
// which is never stored, but its atoms count as accounted for: the call
// succeeds, and the stored columns hold the rest.
TEST_F(DecayTest, FissionShareIsAccountedForInTheBalance) {
    const int32_t columns = DECAY(table.data(), 98, 252, 0, 1.0, 0.0, 3.15e8, 5, 1);  // 10 years
    ASSERT_GT(columns, 3);
    EXPECT_EQ(StoredInputTotal(), 1.0);
    for (int32_t c = 1; c <= columns; ++c) EXPECT_LT(Cell(0, c), 1e6);
    EXPECT_EQ(Cell(0, 1), 980252.0);
    EXPECT_NEAR(Cell(1, 1), 1.0, 1e-15);
    // After 10 years (3.8 half-lives) 93 % of Cf-252 has decayed, 3.092 % of
    // that by fission.
    const double decayed = 1 - std::exp2(-3.15e8 / (2.645 * 3.15576e7));
    EXPECT_NEAR(AtomTotal(5, columns, MassOf(98, 252, 0)), 1 - 0.03092 * decayed, 2e-3);
}

// Amounts that are not finite, or that would carry the store's total beyond
// 1e300 g, are refused with -3 before anything changes.
TEST_F(DecayTest, AmountsBeyondTheStoresRangeAreRefused) {
    for (double grams : {static_cast<double>(INFINITY), 1.7976931348623157e308, 2e300}) {
        FillSentinel();
        EXPECT_EQ(Cs137(1, grams), -3) << grams;
        EXPECT_TRUE(AllCells(kSentinel));
        EXPECT_EQ(StoredResultCount(), 0);
    }
    ASSERT_EQ(Cs137(1, 6e299), 3);
    const StoreSnapshot before = Snapshot();
    FillSentinel();
    EXPECT_EQ(Cs137(1, 6e299), -3);  // the total would reach 1.2e300
    EXPECT_TRUE(AllCells(kSentinel));
    EXPECT_TRUE(Snapshot() == before);
    EXPECT_EQ(Cs137(1, 1.0), 3);  // the store still answers
}

// A nuclide with Z >= 100 gets no column, its atoms counted as accounted
// for: Fm-255 (20 h) succeeds while it is still there and later.
TEST_F(DecayTest, ParentsFromFermiumOnAreNeverStored) {
    for (double end : {3600.0, 3.15e9}) {
        RESETMEM();
        const int32_t columns = DECAY(table.data(), 100, 255, 0, 1.0, 0.0, end, 3, 1);
        ASSERT_GT(columns, 0) << end;
        for (int32_t c = 1; c <= columns; ++c) EXPECT_LT(Cell(0, c), 1e6);
    }
    // All but the fission share of its descendants (a few 1e-7) is stored.
    EXPECT_NEAR(AtomTotal(3, StoredResultCount(), MassOf(100, 255, 0)), 1.0, 1e-6);
}

// An amount at or below 1e-25 g lists nothing: on an empty store the balance
// fails; on a filled one only the input total moves.
TEST_F(DecayTest, NegligibleAmountOnlyCountsTowardsTheTotal) {
    EXPECT_EQ(Cs137(1, 1e-26), -8);
    EXPECT_EQ(StoredResultCount(), 0);
    EXPECT_EQ(StoredInputTotal(), 1e-26);
    RESETMEM();
    ASSERT_EQ(Cs137(1), 3);
    const StoreSnapshot before = Snapshot();
    EXPECT_EQ(Cs137(1, 1e-26), 3);
    StoreSnapshot after = Snapshot();
    EXPECT_EQ(after.inputTotal, 1.0 + 1e-26);
    after.inputTotal = before.inputTotal;
    EXPECT_TRUE(after == before);
}

// A mixture that would need result column 301 is refused before anything
// changes; parents whose nuclides are all stored still merge.
TEST_F(DecayTest, MergeBeyond300ColumnsIsRefusedUntouched) {
    int32_t refused = 0;
    std::vector<int32_t> merged;  // parents whose call merged
    for (int32_t key = 0; key < data::kNuclideLookupSize && refused == 0; ++key) {
        const ResolvedNuclide r = DecodeLookupEntry(kNuclideLookup[key]);
        if (!r.found()) continue;
        const NuclideRow& n = kNuclideRows[r.row];
        if (!IdentityInRange(n.atomicNumber, n.massNumber, n.isomer)) continue;
        const StoreSnapshot before = Snapshot(4);
        FillSentinel();
        const int32_t result = DECAY(table.data(), n.atomicNumber, n.massNumber, n.isomer, 1.0, 0.0, 3.15e7, 3, 1);
        ASSERT_LE(StoredResultCount(), kMaxResultColumns);
        if (result == -15) {
            refused = key;
            EXPECT_TRUE(AllCells(kSentinel));
            EXPECT_TRUE(Snapshot(4) == before);
        } else if (result > 0 || result == -8) {
            merged.push_back(key);
        }
    }
    ASSERT_NE(refused, 0);
    EXPECT_GT(StoredResultCount(), 250);
    // The first parent merged needs no new column.
    const NuclideRow& first = kNuclideRows[DecodeLookupEntry(kNuclideLookup[merged.front()]).row];
    const int32_t count = StoredResultCount();
    const int32_t again = DECAY(table.data(), first.atomicNumber, first.massNumber, first.isomer, 1.0, 0.0, 3.15e7, 3, 1);
    EXPECT_TRUE(again == count || again == -8) << again;
    EXPECT_EQ(StoredResultCount(), count);
}

// The call list on a made-up chain of three members (Cs-137, Ba-137,
// Ba-137m by ascending row): listed in order of first appearance, a member
// that comes late holds 0 before, and a listed member keeps being recorded.
class CallListTest : public ::testing::Test {
protected:
    std::unique_ptr<PreparedChain> chain = std::unique_ptr<PreparedChain>(new PreparedChain);
    std::unique_ptr<CallList> list = std::unique_ptr<CallList>(new CallList);
    std::unique_ptr<CallTable> call = std::unique_ptr<CallTable>(new CallTable);
    void SetUp() override {
        auto paths = std::make_unique<DecayPaths>();
        ASSERT_EQ(BuildDecayPaths(55, 137, 0, *paths), kPathsBuilt);
        ASSERT_EQ(PrepareChain(*paths, *chain), kSolveOk);
        ASSERT_EQ(chain->memberCount, 3);
    }
};

TEST_F(CallListTest, LateComersStartAtZero) {
    call->amount[1][0] = 99.0;  // left over from an earlier call
    StartCallList(*list, chain.get(), 2, *call);
    const double first[] = {0.0, 1.0, 0.0}, second[] = {0.5, 0.5, 0.0};
    ASSERT_EQ(ListTimePoint(*list, first, 3, 0, *call), kListed);
    ASSERT_EQ(ListTimePoint(*list, second, 3, 1, *call), kListed);
    ASSERT_EQ(call->nuclideCount, 2);
    EXPECT_EQ(list->memberAt[0], 1);
    EXPECT_EQ(list->memberAt[1], 0);
    EXPECT_EQ(call->amount[1][0], 0.0);
    EXPECT_EQ(call->amount[1][1], 0.5);
}

// Presence by activity: Ba-137m (2.55 min) at 1e-30 g decays at 1.6e-12 of
// the rate of 1e-15 g of Cs-137 (30 y) per gram ratio x mass ratio, so it
// is listed only once its share of the call's activity reaches a millionth.
// Activity per gram is l / M: Cs-137 l = 2.3e-10 /s, Ba-137m 4.5e-3 /s.
TEST_F(CallListTest, ShortLivedMembersAreListedByTheirActivity) {
    StartCallList(*list, chain.get(), 3, *call);
    const int32_t cs = 0, ba137m = 2;
    const double lCs = kNuclideRows[chain->memberRow[cs]].decayConstant;
    const double lBa = kNuclideRows[chain->memberRow[ba137m]].decayConstant;
    const double mCs = kNuclideRows[chain->memberRow[cs]].atomicMass;
    const double mBa = kNuclideRows[chain->memberRow[ba137m]].atomicMass;
    // Ba-137m masses whose activity is 0.5e-6 and 2e-6 of Cs-137's.
    const double below = 0.5e-6 * 1e-15 * (lCs / mCs) / (lBa / mBa);
    const double above = 2e-6 * 1e-15 * (lCs / mCs) / (lBa / mBa);
    ASSERT_LT(above, 1e-25);  // far below the mass threshold
    const double p0[] = {1e-15, 0.0, below}, p1[] = {1e-15, 0.0, above}, p2[] = {1e-15, 0.0, 0.0};
    ASSERT_EQ(ListTimePoint(*list, p0, 3, 0, *call), kListed);
    EXPECT_EQ(call->nuclideCount, 1);
    ASSERT_EQ(ListTimePoint(*list, p1, 3, 1, *call), kListed);
    ASSERT_EQ(call->nuclideCount, 2);
    EXPECT_EQ(list->memberAt[1], ba137m);
    ASSERT_EQ(ListTimePoint(*list, p2, 3, 2, *call), kListed);
    EXPECT_EQ(call->amount[1][0], 0.0);
    EXPECT_EQ(call->amount[1][1], above);
    EXPECT_EQ(call->amount[1][2], 0.0);
}

}  // namespace
}  // namespace radphys
