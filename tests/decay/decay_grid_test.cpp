// Time grids: linear from 0, geometric from a positive start, and the short
// grids of one and two points.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "decay/time_grid.h"

namespace radphys {
namespace {

std::vector<double> Grid(double start, double end, int32_t count) {
    std::vector<double> times(count, -1.0);
    MakeTimeGrid(start, end, count, times.data());
    return times;
}

TEST(TimeGridTest, LaysOutTheGridsByStartAndCount) {
    const struct {
        double start, end;
        int32_t count;
        std::vector<double> expected;
    } cases[] = {
        {0, 100, 5, {0, 25, 50, 75, 100}},
        {1, 100, 4, {0, 1, 10, 100}},  // ratio 10
        {5, 100, 2, {0, 100}},
        {5, 100, 1, {100}},
        {0, 100, 1, {100}},
        {0, 0, 3, {0, 0, 0}},
        {100, 100, 4, {0, 100, 100, 100}},  // ratio 1
    };
    for (const auto& c : cases) {
        const std::vector<double> times = Grid(c.start, c.end, c.count);
        ASSERT_EQ(times.size(), c.expected.size());
        for (size_t n = 0; n < times.size(); ++n)
            EXPECT_NEAR(times[n], c.expected[n], 1e-12 * c.expected.back())
                << "grid " << c.start << ".." << c.end << " x" << c.count << " point " << n;
    }
}

// 3.15e7 .. 3.15e9 s on 5 points: 0 first, then three ratios of 100^(1/3).
TEST(TimeGridTest, GeometricGridOfFivePoints) {
    const std::vector<double> times = Grid(3.15e7, 3.15e9, 5);
    EXPECT_EQ(times[0], 0.0);
    EXPECT_NEAR(times[1], 3.15e7, 1e-7);
    EXPECT_NEAR(times[2], 1.4621e8, 1e4);
    EXPECT_NEAR(times[3], 6.7865e8, 1e4);
    for (int32_t n = 1; n < 5; ++n) EXPECT_NEAR(times[n], 3.15e7 * std::pow(100.0, (n - 1) / 3.0), 1e-12 * times[n]);
    EXPECT_NEAR(times[4], 3.15e9, 1e-12 * 3.15e9);
}

// The largest grids keep their ends: 1000 linear steps add up to the end
// time, and a geometric grid over 16 decades ends there too.
TEST(TimeGridTest, ThousandPointGridsReachTheEnd) {
    const std::vector<double> linear = Grid(0, 3.15e16, 1000);
    EXPECT_NEAR(linear[1], 3.15e16 / 999, 1.0);
    EXPECT_NEAR(linear[999], 3.15e16, 1e-12 * 3.15e16);
    const std::vector<double> geometric = Grid(1, 3.15e16, 1000);
    EXPECT_EQ(geometric[0], 0.0);
    EXPECT_NEAR(geometric[1], 1.0, 1e-15);
    EXPECT_NEAR(geometric[999], 3.15e16, 1e-10 * 3.15e16);
    for (int32_t n = 2; n < 1000; ++n) ASSERT_GT(geometric[n], geometric[n - 1]);
}

// Ranges whose ratio is no finite double, or whose last sums round past the
// largest double, still give finite ascending times from start to end.
TEST(TimeGridTest, ExtremeRangesStayFiniteAndAscending) {
    const struct {
        double start, end;
        int32_t count;
    } cases[] = {{4.9406564584124654e-324, 1e308, 10},
                 {2.2250738585072014e-308, 1.7976931348623157e308, 3},
                 {1e-300, 1e300, 1000},
                 {0, 1.7976931348623157e308, 1000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.start << ".." << c.end << " x" << c.count);
        const std::vector<double> times = Grid(c.start, c.end, c.count);
        EXPECT_EQ(times[0], 0.0);
        if (c.start > 0) {
            EXPECT_EQ(times[1], c.start);
        }
        EXPECT_NEAR(times.back(), c.end, 1e-9 * c.end);
        for (int32_t n = 1; n < c.count; ++n) {
            ASSERT_TRUE(std::isfinite(times[n])) << n;
            ASSERT_GE(times[n], times[n - 1]) << n;
        }
    }
    // A subnormal start: its few bits must not reach the later points (a
    // running product from 1e-320 ended 1.5e-4 short of the end).
    const double subnormal = 1e-320, small = 1.58489e-69;
    const std::vector<double> fromSubnormal = Grid(subnormal, small, 1000);
    EXPECT_EQ(fromSubnormal[1], subnormal);
    EXPECT_NEAR(fromSubnormal[999], small, 1e-12 * small);
    const double lowest = std::log10(subnormal);
    EXPECT_NEAR(std::log10(fromSubnormal[500]), lowest + 499 * (std::log10(small) - lowest) / 998, 1e-9);
    for (int32_t n = 2; n < 1000; ++n) ASSERT_GE(fromSubnormal[n], fromSubnormal[n - 1]) << n;
    // 1e-300 .. 1e300 on 1000 points: 600 decades in 998 equal steps.
    const std::vector<double> wide = Grid(1e-300, 1e300, 1000);
    EXPECT_NEAR(std::log10(wide[500]), -300 + 499 * 600.0 / 998, 1e-9);
}

}  // namespace
}  // namespace radphys
