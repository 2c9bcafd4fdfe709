// The library-wide settings: the energy cut-off and the version.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "radphys.h"

namespace {

struct CutoffCase {
    int32_t stored;
    int32_t readBack;
};

// Shown by the test runner in place of the bytes of the case.
void PrintTo(const CutoffCase& c, std::ostream* os) { *os << "stored " << c.stored; }

class EnergyCutoff : public ::testing::TestWithParam<CutoffCase> {
protected:
    void TearDown() override { SETENERGYMIN(0); }
};

TEST(Settings, FreshLibraryHasVersion101AndNoCutoff) {
    EXPECT_EQ(GETVERSION(), 101);
    EXPECT_EQ(GETENERGYMIN(), 0);
}

TEST_P(EnergyCutoff, IsStoredNeverNegative) {
    EXPECT_EQ(SETENERGYMIN(GetParam().stored), 0);
    EXPECT_EQ(GETENERGYMIN(), GetParam().readBack);
}

INSTANTIATE_TEST_SUITE_P(Values, EnergyCutoff,
                         ::testing::Values(CutoffCase{-5, 0}, CutoffCase{INT32_MIN, 0}, CutoffCase{0, 0},
                                           CutoffCase{10000, 10000}, CutoffCase{2000000000, 2000000000}),
                         [](const auto& info) {
                             const int64_t v = info.param.stored;
                             return v < 0 ? "minus_" + std::to_string(-v) : std::to_string(v);
                         });

}  // namespace
