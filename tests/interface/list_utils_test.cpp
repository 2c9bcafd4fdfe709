// The list utilities behind the inventory spectrum: the index sort
// (GETIDXTAB) and the runs of equal values (LISTCONSOL), through their
// exports, plus the exhausted-stack path of the internal sort.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <limits>
#include <numeric>
#include <ostream>
#include <random>
#include <vector>

#include "radphys.h"
#include "util/index_sort.h"

namespace {

using MathFuncs::MyMathFuncs;

constexpr int32_t kUntouched = -777;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Values held from element 1 on, as the exports expect; element 0 is a
// sentinel that must survive.
std::vector<double> OneBased(const std::vector<double>& values) {
    std::vector<double> v(values.size() + 1, -12345.0);
    std::copy(values.begin(), values.end(), v.begin() + 1);
    return v;
}

// Index table of GETIDXTAB for `values`, elements 1..n (checks that element 0
// and the element after n stay untouched).
std::vector<int32_t> SortedIndex(const std::vector<double>& values, int32_t* result = nullptr) {
    std::vector<double> v = OneBased(values);
    const std::vector<double> before = v;
    const int32_t n = static_cast<int32_t>(values.size());
    std::vector<int32_t> x(values.size() + 2, kUntouched);
    const int32_t rc = MyMathFuncs::GETIDXTAB(v.data(), x.data(), n);
    if (result) *result = rc;
    EXPECT_EQ(x[0], kUntouched);
    EXPECT_EQ(x[n + 1], kUntouched);
    EXPECT_EQ(std::memcmp(v.data(), before.data(), v.size() * sizeof(double)), 0) << "values were modified";
    return std::vector<int32_t>(x.begin() + 1, x.begin() + 1 + n);
}

// Sorting permutation of 1..n: every position once, values ascending.
void ExpectSortingPermutation(const std::vector<double>& values, const std::vector<int32_t>& index) {
    const size_t n = values.size();
    ASSERT_EQ(index.size(), n);
    std::vector<bool> seen(n + 1, false);
    for (int32_t k : index) {
        ASSERT_GE(k, 1);
        ASSERT_LE(k, static_cast<int32_t>(n));
        ASSERT_FALSE(seen[k]) << "position " << k << " listed twice";
        seen[k] = true;
    }
    for (size_t j = 1; j < n; ++j)
        ASSERT_LE(values[index[j - 1] - 1], values[index[j] - 1]) << "out of order at " << j + 1;
}

TEST(IndexSort, SmallCasesWorkedByHand) {
    EXPECT_EQ(SortedIndex({3.0, 1.0, 2.0}), (std::vector<int32_t>{2, 3, 1}));
    EXPECT_EQ(SortedIndex({5.0}), (std::vector<int32_t>{1}));
    int32_t rc = -1;
    EXPECT_TRUE(SortedIndex({}, &rc).empty());
    EXPECT_EQ(rc, 0);
}

// Up to 7 elements only straight insertion runs, so the result is the
// stable order: equal values keep the order they had.
TEST(IndexSort, ShortListsGiveTheStableOrder) {
    std::mt19937 random(20240601);
    std::uniform_int_distribution<int> fewValues(0, 3);
    for (int n = 1; n <= 7; ++n) {
        for (int trial = 0; trial < 200; ++trial) {
            std::vector<double> values(n);
            for (double& value : values) value = fewValues(random) * 0.5;
            std::vector<int32_t> expected(n);
            std::iota(expected.begin(), expected.end(), 1);
            std::stable_sort(expected.begin(), expected.end(),
                             [&](int32_t a, int32_t b) { return values[a - 1] < values[b - 1]; });
            int32_t rc = -1;
            ASSERT_EQ(SortedIndex(values, &rc), expected) << "n = " << n << ", trial " << trial;
            ASSERT_EQ(rc, 0);
        }
    }
}

// From 8 elements on the partition runs and decides the order of ties.
// Traced by hand for eight equal values: the middle element goes to
// position 2 as pivot, the scans swap (3,7), (4,6), (5,5), the pivot lands at
// position 4, and the two short ranges that remain are already in order.
TEST(IndexSort, EightEqualValuesTakeThePartitionOrder) {
    EXPECT_EQ(SortedIndex(std::vector<double>(8, 1.0)), (std::vector<int32_t>{1, 6, 7, 4, 5, 2, 3, 8}));
}

struct LongListCase {
    const char* name;
    std::vector<double> (*make)();
};

// Shown by the test runner in place of the bytes of the case.
void PrintTo(const LongListCase& c, std::ostream* os) { *os << c.name; }

std::vector<double> Ascending() {
    std::vector<double> v(10000);
    std::iota(v.begin(), v.end(), 1.0);
    return v;
}
std::vector<double> Descending() {
    std::vector<double> v = Ascending();
    std::reverse(v.begin(), v.end());
    return v;
}
std::vector<double> AllEqual() { return std::vector<double>(10000, 661657.0); }
std::vector<double> RandomWithTies() {
    std::mt19937 random(7);
    std::uniform_int_distribution<int> value(0, 500);
    std::vector<double> v(10000);
    for (double& x : v) x = value(random);
    return v;
}
std::vector<double> OrganPipe() {
    std::vector<double> v(9999);
    for (size_t k = 0; k < v.size(); ++k) v[k] = static_cast<double>(std::min(k, v.size() - 1 - k));
    return v;
}
std::vector<double> EightToTwenty() {  // the first sizes that partition
    std::vector<double> v;
    for (int k = 0; k < 13; ++k) v.push_back((k * 7) % 5 - 1.5);
    return v;
}

class IndexSortLongList : public ::testing::TestWithParam<LongListCase> {};

TEST_P(IndexSortLongList, GivesASortingPermutation) {
    const std::vector<double> values = GetParam().make();
    int32_t rc = -1;
    const std::vector<int32_t> index = SortedIndex(values, &rc);
    EXPECT_EQ(rc, 0);
    ExpectSortingPermutation(values, index);
}

INSTANTIATE_TEST_SUITE_P(Lists, IndexSortLongList,
                         ::testing::Values(LongListCase{"Ascending", Ascending},
                                           LongListCase{"Descending", Descending},
                                           LongListCase{"AllEqual", AllEqual},
                                           LongListCase{"RandomWithTies", RandomWithTies},
                                           LongListCase{"OrganPipe", OrganPipe},
                                           LongListCase{"Thirteen", EightToTwenty}),
                         [](const auto& info) { return std::string(info.param.name); });

// With a single pending slot a long list needs a second pending range: the
// sort stops with -2 and leaves a permutation, not a sorted one, and writes
// nothing outside 1..n.
TEST(IndexSort, ExhaustedStackReportsMinusTwoAndKeepsAPermutation) {
    const std::vector<double> values = RandomWithTies();
    std::vector<double> v = OneBased(values);
    std::vector<int32_t> x(values.size() + 2, kUntouched);
    const int32_t n = static_cast<int32_t>(values.size());
    EXPECT_EQ(radphys::IndexSortWithStack(v.data(), x.data(), n, 1), radphys::kIndexSortStackExhausted);
    EXPECT_EQ(x[0], kUntouched);
    EXPECT_EQ(x[n + 1], kUntouched);
    std::vector<int32_t> index(x.begin() + 1, x.begin() + 1 + n);
    std::sort(index.begin(), index.end());
    std::vector<int32_t> identity(n);
    std::iota(identity.begin(), identity.end(), 1);
    EXPECT_EQ(index, identity);
}

struct RunCase {
    const char* name;
    std::vector<double> values;
    int32_t runs;
    std::vector<int32_t> starts;     // runStarts[1..runs]
    std::vector<int32_t> positions;  // runPositions[1..n]
};

// Shown by the test runner in place of the bytes of the case.
void PrintTo(const RunCase& c, std::ostream* os) { *os << c.name; }

class RunConsolidation : public ::testing::TestWithParam<RunCase> {};

TEST_P(RunConsolidation, MarksRunsOfExactlyEqualNeighbours) {
    const RunCase& c = GetParam();
    std::vector<double> v = OneBased(c.values);
    const int32_t n = static_cast<int32_t>(c.values.size());
    std::vector<int32_t> starts(n + 3, kUntouched), positions(n + 3, kUntouched);
    EXPECT_EQ(MyMathFuncs::LISTCONSOL(v.data(), starts.data(), positions.data(), n), c.runs);
    std::vector<int32_t> expectedStarts(n + 3, kUntouched), expectedPositions(n + 3, kUntouched);
    std::copy(c.starts.begin(), c.starts.end(), expectedStarts.begin() + 1);
    std::copy(c.positions.begin(), c.positions.end(), expectedPositions.begin() + 1);
    EXPECT_EQ(starts, expectedStarts);
    EXPECT_EQ(positions, expectedPositions);
}

INSTANTIATE_TEST_SUITE_P(
    Lists, RunConsolidation,
    ::testing::Values(
        RunCase{"Ascending", {1, 1, 2, 3, 3, 3}, 3, {1, 3, 4}, {0, 1, 0, 0, 1, 2}},
        RunCase{"Descending", {8288, 8288, 7436, 751, 751}, 3, {1, 3, 4}, {0, 1, 0, 0, 1}},
        RunCase{"AllDistinct", {1, 2, 3}, 3, {1, 2, 3}, {0, 0, 0}},
        RunCase{"AllEqual", {5, 5, 5, 5}, 1, {1}, {0, 1, 2, 3}},
        RunCase{"One", {42}, 1, {1}, {0}},
        RunCase{"Empty", {}, 1, {1}, {}},
        // NaN equals nothing, not even another NaN.
        RunCase{"NaN", {1, kNaN, kNaN, 2, 2}, 4, {1, 2, 3, 4}, {0, 0, 0, 0, 1}},
        // Exact comparison: neighbours one ulp apart are two runs.
        RunCase{"OneUlpApart", {1.0, std::nextafter(1.0, 2.0)}, 2, {1, 2}, {0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(IndexSortNegativeCount, WritesNothing) {
    double v[2] = {0, 1};
    for (int32_t n : {0, -1, INT32_MIN}) {
        int32_t x[2] = {kUntouched, kUntouched};
        EXPECT_EQ(MyMathFuncs::GETIDXTAB(v, x, n), 0) << n;
        EXPECT_EQ(x[0], kUntouched);
        EXPECT_EQ(x[1], kUntouched);
    }
}

TEST(RunConsolidationNegativeCount, WritesOnlyTheFirstRunStart) {
    double v[3] = {0, 1, 1};
    int32_t starts[3] = {kUntouched, kUntouched, kUntouched};
    int32_t positions[3] = {kUntouched, kUntouched, kUntouched};
    EXPECT_EQ(MyMathFuncs::LISTCONSOL(v, starts, positions, INT32_MIN), 1);
    EXPECT_EQ(starts[0], kUntouched);
    EXPECT_EQ(starts[1], 1);
    EXPECT_EQ(starts[2], kUntouched);
    for (int32_t p : positions) EXPECT_EQ(p, kUntouched);
}

}  // namespace
