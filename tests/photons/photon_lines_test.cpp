// Line lists of one nuclide: GETGAMMA, GETXRAYS and GETPHOTONS against the
// discrete photon lines of the ENDF/B-VIII.1 decay sublibrary, the strict
// energy cut-off, the gamma-then-X-ray order of GETPHOTONS, and the errors.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "support/photon_test_support.h"
#include "radphys.h"

namespace {

using namespace endf_lines;
using photon_test::Call;
using photon_test::CallExport;
using photon_test::ExpectLines;
using photon_test::LineExport;

Lines Concat(const Lines& a, const Lines& b) {
    Lines all = a;
    all.insert(all.end(), b.begin(), b.end());
    return all;
}

class LineListFixture : public ::testing::Test {
   protected:
    void SetUp() override { SETENERGYMIN(0); }
    void TearDown() override { SETENERGYMIN(0); }
};

struct NuclideCase {
    const char* name;
    int32_t z, a, i;
    const Lines* gamma;
    const Lines* xray;
};

// Shown by the test runner in place of the bytes of the case.
void PrintTo(const NuclideCase& c, std::ostream* os) { *os << c.name; }

class LineListEvaluated : public LineListFixture, public ::testing::WithParamInterface<NuclideCase> {};

// GETGAMMA and GETXRAYS give the evaluated lines in ascending energy;
// GETPHOTONS gives the gamma run, then the X-ray run, neither merged into the
// other (so Co-60's list is not in ascending order as a whole).
TEST_P(LineListEvaluated, MatchTheEvaluation) {
    const NuclideCase& c = GetParam();
    const Call gamma = CallExport(GETGAMMA, c.z, c.a, c.i);
    EXPECT_EQ(gamma.result, static_cast<int32_t>(c.gamma->size()));
    ExpectLines(gamma.lines, *c.gamma);
    const Call xray = CallExport(GETXRAYS, c.z, c.a, c.i);
    EXPECT_EQ(xray.result, static_cast<int32_t>(c.xray->size()));
    ExpectLines(xray.lines, *c.xray);
    const Call photons = CallExport(GETPHOTONS, c.z, c.a, c.i);
    EXPECT_EQ(photons.result, static_cast<int32_t>(c.gamma->size() + c.xray->size()));
    ExpectLines(photons.lines, Concat(*c.gamma, *c.xray));
}

INSTANTIATE_TEST_SUITE_P(Nuclides, LineListEvaluated,
                         ::testing::Values(NuclideCase{"Co60", 27, 60, 0, &kCo60Gamma, &kCo60Xray},
                                           NuclideCase{"Cs137", 55, 137, 0, &kCs137Gamma, &kNone},
                                           NuclideCase{"Ba137m", 56, 137, 1, &kBa137mGamma, &kBa137mXray},
                                           NuclideCase{"Na22", 11, 22, 0, &kNa22Gamma, &kNa22Xray},
                                           NuclideCase{"H3", 1, 3, 0, &kNone, &kNone},
                                           // The sink row resolves and has no lines.
                                           NuclideCase{"SinkRow", 110, 270, 0, &kNone, &kNone}),
                         [](const auto& info) { return std::string(info.param.name); });

struct CutoffCase {
    const char* name;
    LineExport fn;
    int32_t z, a, i;
    int32_t cutoff;
    Lines expected;
};

// Shown by the test runner in place of the bytes of the case.
void PrintTo(const CutoffCase& c, std::ostream* os) { *os << c.name; }

class LineListCutoff : public LineListFixture, public ::testing::WithParamInterface<CutoffCase> {};

// A line counts only when its energy lies strictly above the cut-off: a line
// exactly at the cut-off is dropped, one an eV (or a fraction of one) above
// it is kept, and the cut-off is read afresh at every call.
TEST_P(LineListCutoff, KeepsOnlyLinesStrictlyAbove) {
    const CutoffCase& c = GetParam();
    SETENERGYMIN(c.cutoff);
    const Call call = CallExport(c.fn, c.z, c.a, c.i);
    EXPECT_EQ(call.result, static_cast<int32_t>(c.expected.size()));
    ExpectLines(call.lines, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, LineListCutoff,
    ::testing::Values(
        CutoffCase{"AtCo60Line", GETGAMMA, 27, 60, 0, 1173228, {kCo60Gamma.begin() + 3, kCo60Gamma.end()}},
        CutoffCase{"BelowCo60Line", GETGAMMA, 27, 60, 0, 1173227, {kCo60Gamma.begin() + 2, kCo60Gamma.end()}},
        CutoffCase{
            "AtSecondCo60Line", GETGAMMA, 27, 60, 0, 1332492, {kCo60Gamma.begin() + 4, kCo60Gamma.end()}},
        // 8287.88 eV lies below 8288, 8288.141 eV above it.
        CutoffCase{"BetweenTheCo60KBetaLines", GETXRAYS, 27, 60, 0, 8288, {kCo60Xray.back()}},
        // Every Co-60 X-ray lies below 10 keV: GETPHOTONS keeps the gammas.
        CutoffCase{"AboveAllXrays", GETPHOTONS, 27, 60, 0, 10000, kCo60Gamma},
        CutoffCase{"AtAnnihilation", GETXRAYS, 11, 22, 0, 511000, {}},
        CutoffCase{"BelowAnnihilation", GETXRAYS, 11, 22, 0, 510999, {kNa22Xray.back()}},
        CutoffCase{"AboveEverything", GETPHOTONS, 27, 60, 0, 2000000000, {}}),
    [](const auto& info) { return std::string(info.param.name); });

struct RejectedCase {
    const char* name;
    int32_t z, a, i;
};

// Shown by the test runner in place of the bytes of the case.
void PrintTo(const RejectedCase& c, std::ostream* os) { *os << c.name; }

class LineListRejected : public LineListFixture, public ::testing::WithParamInterface<RejectedCase> {};

// Out of range or absent: -2 from all three exports, arrays untouched (the
// sentinel check of CallExport covers every element).
TEST_P(LineListRejected, GivesMinusTwoAndWritesNothing) {
    const RejectedCase& c = GetParam();
    EXPECT_EQ(CallExport(GETGAMMA, c.z, c.a, c.i).result, -2);
    EXPECT_EQ(CallExport(GETXRAYS, c.z, c.a, c.i).result, -2);
    EXPECT_EQ(CallExport(GETPHOTONS, c.z, c.a, c.i).result, -2);
}

INSTANTIATE_TEST_SUITE_P(
    Identities, LineListRejected,
    ::testing::Values(RejectedCase{"AbsentNuclide", 27, 1, 0}, RejectedCase{"ZAbove110", 111, 60, 0},
                      RejectedCase{"ZNegative", -27, 60, 0}, RejectedCase{"ANegative", 27, -60, 0},
                      RejectedCase{"AAbove270", 27, 271, 0}, RejectedCase{"IsomerThree", 27, 60, 3},
                      RejectedCase{"IsomerNegative", 27, 60, -1}, RejectedCase{"Neutron", 0, 1, 0}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
