// The decay result store, driven with hand-made call tables: accumulation
// over calls, the 98-nuclide window, the 300-column limit, the balance of
// atoms and clearing.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "inventory/result_store.h"

namespace radphys {
namespace {

class ResultStoreTest : public ::testing::Test {
protected:
    std::unique_ptr<CallTable> call = std::unique_ptr<CallTable>(new CallTable);

    void SetUp() override {
        ClearStore();
        RememberGrid({100.0, 0.0, 3, 1, true});
    }
    void TearDown() override { ClearStore(); }

    // A call on the three time points 0, 50, 100 s listing `codes`, nuclide
    // n holding amounts[n] at every point. Every atomic mass is 1 u unless
    // given, so that atoms and grams count alike.
    void MakeCall(const std::vector<int32_t>& codes, const std::vector<double>& amounts,
                  const std::vector<double>& masses = {}, double parentMass = 1.0) {
        call->pointCount = 3;
        call->nuclideCount = static_cast<int32_t>(codes.size());
        call->parentAtomicMass = parentMass;
        for (int32_t r = 0; r < 3; ++r) call->time[r] = 50.0 * r;
        for (size_t n = 0; n < codes.size(); ++n) {
            call->code[n] = codes[n];
            call->atomicMass[n] = masses.empty() ? 1.0 : masses[n];
            for (int32_t r = 0; r < 3; ++r) call->amount[n][r] = amounts[n];
        }
    }
    // Codes 10000 + k for k in [first, first + count).
    static std::vector<int32_t> Codes(int32_t first, int32_t count) {
        std::vector<int32_t> codes;
        for (int32_t k = 0; k < count; ++k) codes.push_back(10000 + first + k);
        return codes;
    }
};

TEST(NuclideCodeTest, DecodesZAndIsomerAndMassNumber) {
    const struct {
        int32_t code, z, a, i;
    } cases[] = {{561137, 56, 137, 1}, {550137, 55, 137, 0}, {1, 0, 1, 0}, {1100270, 110, 270, 0}, {772192, 77, 192, 2}};
    for (const auto& c : cases) {
        const DecodedCode d = DecodeNuclideCode(c.code);
        EXPECT_EQ(d.z, c.z) << c.code;
        EXPECT_EQ(d.a, c.a) << c.code;
        EXPECT_EQ(d.i, c.i) << c.code;
        EXPECT_EQ(NuclideCode(c.z, c.a, c.i), c.code);
    }
}

// A call's amounts are stored as they come (the solver has already made
// them conserve the parent's atoms), and columns add up over calls.
TEST_F(ResultStoreTest, AccumulatesTheCallsAmountsOverCalls) {
    MakeCall({550137, 560137}, {0.75, 0.25});
    ASSERT_EQ(MergeCall(*call, 1.0), kStoreOk);
    EXPECT_EQ(StoredResultCount(), 2);
    EXPECT_EQ(StoredInputTotal(), 1.0);
    EXPECT_EQ(StoredResultCell(0, 0), 0.0);
    EXPECT_EQ(StoredResultCell(0, 1), 550137.0);
    EXPECT_EQ(StoredResultCell(0, 2), 560137.0);
    for (int32_t r = 1; r <= 3; ++r) {
        EXPECT_EQ(StoredResultCell(r, 0), 50.0 * (r - 1));
        EXPECT_EQ(StoredResultCell(r, 1), 0.75);
        EXPECT_EQ(StoredResultCell(r, 2), 0.25);
    }
    EXPECT_EQ(CheckMassBalance(), kStoreOk);
    MakeCall({560137, 270060}, {0.5, 1.5});
    ASSERT_EQ(MergeCall(*call, 2.0), kStoreOk);
    MakeCall({270060}, {1.0});
    ASSERT_EQ(MergeCall(*call, 1.0), kStoreOk);
    EXPECT_EQ(StoredResultCount(), 3);
    EXPECT_EQ(StoredInputTotal(), 4.0);
    EXPECT_EQ(StoredResultCell(1, 1), 0.75);
    EXPECT_EQ(StoredResultCell(1, 2), 0.75);
    EXPECT_EQ(StoredResultCell(1, 3), 2.5);
    EXPECT_EQ(StoredResultCell(0, 3), 270060.0);
    EXPECT_EQ(CheckMassBalance(), kStoreOk);
}

// The balance counts atoms: 1 g of a 238 u parent is balanced by 234/238 g
// of a 234 u descendant (an alpha decay: the helium carries the rest), not
// by 1 g of it, which holds 1.7 % more atoms.
TEST_F(ResultStoreTest, BalanceComparesAtomsNotGrams) {
    MakeCall({920234}, {234.0 / 238.0}, {234.0}, 238.0);
    ASSERT_EQ(MergeCall(*call, 1.0), kStoreOk);
    EXPECT_EQ(CheckMassBalance(), kStoreOk);
    ClearStore();
    RememberGrid({100.0, 0.0, 3, 1});
    MakeCall({920234}, {1.0}, {234.0}, 238.0);
    ASSERT_EQ(MergeCall(*call, 1.0), kStoreOk);
    EXPECT_EQ(CheckMassBalance(), kMassBalanceFailed);
}

// Only the first 98 listed nuclides are carried; a code of a million or more
// (the fission sink, Z >= 100) takes its place in the 98 and is not stored,
// but its atoms count as accounted for in the balance.
TEST_F(ResultStoreTest, CarriesTheFirst98ListedNuclidesOnly) {
    std::vector<int32_t> codes = Codes(0, 100);
    codes[0] = 1100270;  // sink row
    codes[1] = 1002255;  // Fm-255
    MakeCall(codes, std::vector<double>(100, 0.01));
    ASSERT_EQ(MergeCall(*call, 1.0), kStoreOk);
    EXPECT_EQ(StoredResultCount(), 96);
    EXPECT_EQ(StoredResultCell(0, 1), 10002.0);
    EXPECT_EQ(StoredResultCell(0, 96), 10097.0);
    for (int32_t c : {1, 96}) EXPECT_EQ(StoredResultCell(1, c), 0.01) << c;
    // The 99th and 100th listed are lost: a real loss, which fails.
    EXPECT_EQ(CheckMassBalance(), kMassBalanceFailed);

    // Without them, the sink's and Fm-255's shares balance.
    ClearStore();
    RememberGrid({100.0, 0.0, 3, 1});
    MakeCall(Codes(0, 98), std::vector<double>(98, 1.0 / 98));
    call->code[0] = 1100270;
    call->code[1] = 1002255;
    ASSERT_EQ(MergeCall(*call, 1.0), kStoreOk);
    EXPECT_EQ(StoredResultCount(), 96);
    EXPECT_EQ(CheckMassBalance(), kStoreOk);
}

TEST_F(ResultStoreTest, RefusesAMergeBeyond300ColumnsWithoutChangingAnything) {
    for (int32_t k = 0; k < 3; ++k) {
        MakeCall(Codes(98 * k, 98), std::vector<double>(98, 1.0 / 98));
        ASSERT_EQ(MergeCall(*call, 1.0), kStoreOk);
    }
    MakeCall(Codes(294, 5), std::vector<double>(5, 0.2));
    ASSERT_EQ(MergeCall(*call, 1.0), kStoreOk);
    ASSERT_EQ(StoredResultCount(), 299);

    // Two new codes for one free column: refused, the store as it was.
    std::vector<double> before;
    for (int32_t r = 0; r <= 3; ++r)
        for (int32_t c = 0; c <= kMaxResultColumns; ++c) before.push_back(StoredResultCell(r, c));
    MakeCall({10000, 10299, 10300}, {0.2, 0.3, 0.5});
    call->time[1] = 1234.0;
    EXPECT_EQ(MergeCall(*call, 7.0), kResultColumnsExhausted);
    EXPECT_EQ(StoredResultCount(), 299);
    EXPECT_EQ(StoredInputTotal(), 4.0);
    std::vector<double> after;
    for (int32_t r = 0; r <= 3; ++r)
        for (int32_t c = 0; c <= kMaxResultColumns; ++c) after.push_back(StoredResultCell(r, c));
    EXPECT_EQ(after, before);

    // Codes already stored, skipped codes and nuclides beyond the 98th need
    // no column: exactly filling column 300 is fine.
    std::vector<int32_t> codes = Codes(0, 99);
    codes[5] = 1100270;
    codes[97] = 10299;  // the one new code
    codes[98] = 10301;  // 99th listed: not carried, needs no column
    MakeCall(codes, std::vector<double>(99, 0.01));
    EXPECT_EQ(MergeCall(*call, 1.0), kStoreOk);
    EXPECT_EQ(StoredResultCount(), 300);
    EXPECT_EQ(StoredResultCell(0, 300), 10299.0);
    MakeCall({10301}, {1.0});
    EXPECT_EQ(MergeCall(*call, 1.0), kResultColumnsExhausted);
    MakeCall({10000, 1100270}, {0.5, 0.5});
    EXPECT_EQ(MergeCall(*call, 1.0), kStoreOk);
}

// A call that lists nothing (its amount below the presence threshold) adds
// only its amount to the input total.
TEST_F(ResultStoreTest, EmptyCallOnlyAddsToTheInputTotal) {
    MakeCall({550137}, {1.0});
    ASSERT_EQ(MergeCall(*call, 1.0), kStoreOk);
    MakeCall({}, {});
    ASSERT_EQ(MergeCall(*call, 1e-26), kStoreOk);
    EXPECT_EQ(StoredResultCount(), 1);
    EXPECT_EQ(StoredInputTotal(), 1.0 + 1e-26);
    EXPECT_EQ(StoredResultCell(2, 1), 1.0);
    EXPECT_EQ(CheckMassBalance(), kStoreOk);
}

// The balance compares the atoms at the last time point with those put in,
// 1e-6 relative either way.
TEST_F(ResultStoreTest, MassBalanceToleratesOneMillionth) {
    MakeCall({550137}, {1.0});
    call->amount[0][2] = 1.0 - 0.9e-6;
    ASSERT_EQ(MergeCall(*call, 1.0), kStoreOk);
    EXPECT_EQ(CheckMassBalance(), kStoreOk);
    ClearStore();
    RememberGrid({100.0, 0.0, 3, 1, true});
    call->amount[0][2] = 1.0 + 1.1e-6;
    ASSERT_EQ(MergeCall(*call, 1.0), kStoreOk);
    EXPECT_EQ(CheckMassBalance(), kMassBalanceFailed);
}

TEST_F(ResultStoreTest, ClearingEmptiesEverythingAndForgetsTheGrid) {
    MakeCall({550137, 560137}, {0.5, 0.5});
    ASSERT_EQ(MergeCall(*call, 1.0), kStoreOk);
    ClearStore();
    EXPECT_EQ(StoredResultCount(), 0);
    EXPECT_EQ(StoredPointCount(), 0);
    EXPECT_EQ(StoredInputTotal(), 0.0);
    EXPECT_EQ(StoredGrid().endTime, 0.0);
    EXPECT_EQ(StoredGrid().startTime, 0.0);
    EXPECT_EQ(StoredGrid().mode, 0);
    for (int32_t r = 0; r <= 3; ++r)
        for (int32_t c = 0; c <= 2; ++c) EXPECT_EQ(StoredResultCell(r, c), 0.0);
    // Cells outside the table read as 0 instead of beyond it.
    EXPECT_EQ(StoredResultCell(-1, 0), 0.0);
    EXPECT_EQ(StoredResultCell(1001, 0), 0.0);
    EXPECT_EQ(StoredResultCell(0, 301), 0.0);
}

}  // namespace
}  // namespace radphys
