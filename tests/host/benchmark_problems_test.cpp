// The published benchmark problems, one test each, through the same code as
// `radphys verify`: every detector within its acceptance range.
#include <gtest/gtest.h>

#include <string>

#include "benchmark_problems.h"
#include "host_library_fixture.h"

namespace {

using namespace radphys::host;

// Each parameter is the name of a problem handed to RunBenchmarkProblem; the fixture adds nothing
// beyond TestWithParam.
class BenchmarkProblem : public ::testing::TestWithParam<std::string> {};

TEST_P(BenchmarkProblem, EveryDetectorWithinItsAcceptanceRange) {
    const std::vector<BenchmarkDetector> detectors = RunBenchmarkProblem(TestLibrary(), GetParam(), 1);
    // An empty detector list fails at once, so a problem that yields no detectors cannot pass by
    // checking nothing.
    ASSERT_FALSE(detectors.empty());
    for (const BenchmarkDetector& d : detectors) {
        // EXPECT rather than ASSERT, so every detector outside its range is reported, not only the
        // first.
        EXPECT_TRUE(d.passed()) << d.problem << " " << d.detector << ": " << d.computed << " " << d.unit
                                << " outside " << d.low << " .. " << d.high;
    }
}

INSTANTIATE_TEST_SUITE_P(Published, BenchmarkProblem, ::testing::Values("ans-I.1", "ans-II.1", "esis-1", "esis-2"),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             // gtest names allow only letters, digits and underscores, so '-' and
                             // '.' become '_': "ans-I.1" becomes "ans_I_1".
                             std::string name = info.param;
                             for (char& c : name) {
                                 if (c == '-' || c == '.') c = '_';
                             }
                             return name;
                         });

}  // namespace
