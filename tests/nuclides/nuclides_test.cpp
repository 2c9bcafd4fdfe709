// Nuclide constants and the compiled-in nuclide data set.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>

#include "base/capacities.h"
#include "nuclides/nuclide_lookup.h"
#include "radphys.h"

namespace {

using radphys::kNuclideLookup;
using radphys::kNuclideRows;
namespace data = radphys::data;

// Half-lives (s) and AWR (atomic mass in neutron masses) as printed in the
// HEAD and first LIST records of MF=8/MT=457 of the ENDF/B-VIII.1 files.
struct EvaluatedNuclide {
    const char* name;
    int z, a, i;
    double halfLife;
    double awr;
};

// Shown by the test runner in place of the bytes of the case.
void PrintTo(const EvaluatedNuclide& c, std::ostream* os) { *os << c.name; }

const EvaluatedNuclide kEvaluated[] = {
    {"Co-60 (dec-027_Co_060)", 27, 60, 0, 1.663442e8, 5.941896e1},
    {"Cs-137 (dec-055_Cs_137)", 55, 137, 0, 9.492526e8, 1.357310e2},
    {"Ba-137m (dec-056_Ba_137m1)", 56, 137, 1, 1.531200e2, 1.357297e2},
    {"H-3 (dec-001_H_003)", 1, 3, 0, 3.887896e8, 2.990140e0},
    {"U-238 (dec-092_U_238)", 92, 238, 0, 1.40999e17, 2.360058e2},
};

constexpr double kNeutronMassU = 1.00866491595;
constexpr double kGramsPerU = 1.660540187e-24;

class EvaluatedConstants : public ::testing::TestWithParam<EvaluatedNuclide> {};

TEST_P(EvaluatedConstants, HalfLifeActivityAndMassFollowTheEvaluation) {
    const EvaluatedNuclide& n = GetParam();
    EXPECT_NEAR(HALFLIFE(n.z, n.a, n.i), n.halfLife, n.halfLife * 1e-12);
    // Activity of 1 g: atoms per gram times the decay constant, with the
    // mean life taken as T1/2 x 1.442695041 as the data set stores it.
    const double atoms = 1.0 / (n.awr * kNeutronMassU * kGramsPerU);
    const double lambda = 1.0 / (n.halfLife * 1.442695041);
    const double activity = GETBEQ(n.z, n.a, n.i, 1.0);
    EXPECT_NEAR(activity, atoms * lambda, atoms * lambda * 1e-12);
    // GETMASS inverts GETBEQ.
    EXPECT_NEAR(GETMASS(n.z, n.a, n.i, activity), 1.0, 1e-12);
    EXPECT_NEAR(GETMASS(n.z, n.a, n.i, 1e9), 1e9 / (atoms * lambda), 1e9 / (atoms * lambda) * 1e-12);
}

// A case's label as a test name, which takes letters, digits and '_' only:
// "Co-60 (dec-027_Co_060)" becomes "Co_60_dec_027_Co_060".
std::string TestNameOf(const char* label) {
    std::string name;
    for (const char* c = label; *c; ++c) {
        const bool keep = std::isalnum(static_cast<unsigned char>(*c)) != 0;
        if (keep) name += *c;
        else if (!name.empty() && name.back() != '_') name += '_';
    }
    while (!name.empty() && name.back() == '_') name.pop_back();
    return name;
}

INSTANTIATE_TEST_SUITE_P(EndfFiles, EvaluatedConstants, ::testing::ValuesIn(kEvaluated),
                         [](const auto& info) { return TestNameOf(info.param.name); });

TEST(NuclideConstants, ToxicityIsActivityTimesIngestionCoefficient) {
    // ICRP 68 worker ingestion coefficients: Cs-137 1.3e-8, Co-60 3.4e-9 (the
    // larger of its two f1 values), H-3 as tritiated water 1.8e-11 Sv/Bq.
    EXPECT_NEAR(GETTOXIC(55, 137, 0, 1.0), GETBEQ(55, 137, 0, 1.0) * 1.3e-8, 1e-6);
    EXPECT_NEAR(GETTOXIC(27, 60, 0, 2.0), GETBEQ(27, 60, 0, 2.0) * 3.4e-9, 1e-6);
    EXPECT_NEAR(GETTOXIC(1, 3, 0, 1.0), GETBEQ(1, 3, 0, 1.0) * 1.8e-11, 1e-9);
    // Ba-137m has no coefficient of its own: activity but no toxicity.
    EXPECT_GT(GETBEQ(56, 137, 1, 1.0), 0.0);
    EXPECT_EQ(GETTOXIC(56, 137, 1, 1.0), 0.0);
}

TEST(NuclideConstants, StableNuclidesAndTheSinkGiveZero) {
    struct Id {
        int z, a, i;
    };
    for (Id id : {Id{1, 1, 0}, Id{56, 137, 0}, Id{28, 60, 0}, Id{110, 270, 0}}) {
        SCOPED_TRACE(testing::Message() << id.z << "," << id.a << "," << id.i);
        EXPECT_EQ(HALFLIFE(id.z, id.a, id.i), 0.0);
        EXPECT_EQ(GETBEQ(id.z, id.a, id.i, 1.0), 0.0);
        EXPECT_EQ(GETMASS(id.z, id.a, id.i, 1.0), 0.0);
        EXPECT_EQ(GETTOXIC(id.z, id.a, id.i, 1.0), 0.0);
    }
}

TEST(NuclideConstants, NegativeAndZeroAmountsAreTakenAsTheyCome) {
    EXPECT_EQ(GETBEQ(27, 60, 0, -1.0), -GETBEQ(27, 60, 0, 1.0));
    EXPECT_EQ(GETMASS(27, 60, 0, -5.0), -GETMASS(27, 60, 0, 5.0));
    EXPECT_EQ(GETBEQ(27, 60, 0, 0.0), 0.0);
}

struct BadIdentity {
    const char* why;
    int z, a, i;
};

// Shown by the test runner in place of the bytes of the case.
void PrintTo(const BadIdentity& c, std::ostream* os) { *os << c.why; }

class RejectedNuclideIdentity : public ::testing::TestWithParam<BadIdentity> {};

TEST_P(RejectedNuclideIdentity, EveryConstantReturnsMinusTwo) {
    const BadIdentity& b = GetParam();
    EXPECT_EQ(HALFLIFE(b.z, b.a, b.i), -2.0);
    EXPECT_EQ(GETBEQ(b.z, b.a, b.i, 1.0), -2.0);
    EXPECT_EQ(GETMASS(b.z, b.a, b.i, 1.0), -2.0);
    EXPECT_EQ(GETTOXIC(b.z, b.a, b.i, 1.0), -2.0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RejectedNuclideIdentity,
    ::testing::Values(BadIdentity{"free neutron: Z 0", 0, 1, 0}, BadIdentity{"Z above 110", 111, 60, 0},
                      BadIdentity{"A 0", 27, 0, 0}, BadIdentity{"A above 270", 27, 271, 0},
                      BadIdentity{"I 3", 27, 60, 3}, BadIdentity{"I negative", 27, 60, -1},
                      BadIdentity{"Z negative", -27, 60, 0}, BadIdentity{"Z most negative", INT32_MIN, 60, 0},
                      BadIdentity{"A most negative", 27, INT32_MIN, 0}, BadIdentity{"I huge", 27, 60, INT32_MAX},
                      BadIdentity{"absent Co-1", 27, 1, 0}),
    [](const auto& info) { return TestNameOf(info.param.why); });

// ---- the data set as a whole --------------------------------------------------

TEST(NuclideDataSet, SinkIsTheLastRowAndTheNeutronTheFirst) {
    EXPECT_EQ(data::kSinkRow, data::kNuclideRowCount - 1);
    const auto& sink = kNuclideRows[data::kSinkRow];
    EXPECT_EQ(sink.atomicNumber, 110);
    EXPECT_EQ(sink.massNumber, 270);
    EXPECT_EQ(sink.meanLife, 0.0);
    EXPECT_EQ(sink.atomicMass, 0.0);
    EXPECT_EQ(kNuclideLookup[radphys::NuclideKey(110, 270, 0)], 10 * data::kSinkRow + 1);
    auto neutron = radphys::LookupAnyIdentity(0, 1, 0);
    ASSERT_TRUE(neutron.found());
    EXPECT_EQ(neutron.row, 1);
    EXPECT_GT(kNuclideRows[1].meanLife, 0.0);
}

TEST(NuclideDataSet, RowsAreGroupedInAscendingOrderAndTheLookupFindsEachGroup) {
    int present = 0;
    for (int a = 0; a <= radphys::kMaxMassNumber; ++a)
        for (int z = 0; z <= radphys::kMaxAtomicNumber; ++z)
            for (int i = 0; i <= radphys::kMaxIsomer; ++i) {
                auto r = radphys::LookupAnyIdentity(z, a, i);
                if (!r.found()) continue;
                ++present;
                ASSERT_GE(r.branchCount, 1);
                for (int k = 0; k < r.branchCount; ++k) {
                    const auto& row = kNuclideRows[r.row + k];
                    ASSERT_EQ(row.atomicNumber, z);
                    ASSERT_EQ(row.massNumber, a);
                    ASSERT_EQ(row.isomer, i);
                }
            }
    EXPECT_EQ(present, data::kPresentLookupEntries);
    // The nuclide rows before the sink come in ascending (A, Z, I).
    for (int r = 2; r < data::kSinkRow; ++r) {
        const auto& p = kNuclideRows[r - 1];
        const auto& q = kNuclideRows[r];
        auto key = [](const radphys::NuclideRow& n) { return (n.massNumber * 1000 + n.atomicNumber) * 10 + n.isomer; };
        ASSERT_LE(key(p), key(q)) << "row " << r;
    }
}

TEST(NuclideDataSet, EveryRadioactiveNuclideDecaysIntoTheDataSet) {
    for (int r = 1; r < data::kSinkRow; ++r) {
        const auto& n = kNuclideRows[r];
        auto first = radphys::ResolveNuclide(n.atomicNumber, n.massNumber, n.isomer);
        if (n.atomicNumber == 0) first = radphys::LookupAnyIdentity(0, 1, 0);
        if (first.row != r || n.meanLife == 0.0) continue;
        double percent = 0;
        for (int b = r; b < r + first.branchCount; ++b) {
            const auto& br = kNuclideRows[b];
            percent += br.branchPercent;
            if (n.atomicNumber + br.deltaZ > radphys::kFissionZThreshold) continue;  // to the sink
            auto d = radphys::LookupAnyIdentity(n.atomicNumber + br.deltaZ, n.massNumber + br.deltaA,
                                                n.isomer + br.deltaI);
            EXPECT_TRUE(d.found()) << "row " << b << " of Z " << n.atomicNumber << " A " << n.massNumber;
        }
        EXPECT_NEAR(percent, 100.0, 1.0) << "branches of row " << r;
        EXPECT_NEAR(n.decayConstant * n.meanLife, 1.0, 1e-9) << "row " << r;
    }
}

// Every half-life of the data set against the ENDF/B-VIII.1 files themselves.
// Reads the first two MF=8/MT=457 records of each file: ZA and LISO from the
// HEAD record, T1/2 from the first LIST record.
double endfReal(const std::string& field) {
    // Fortran-style reals without "E": "1.663442+8", "2.00000-01".
    std::string s;
    for (char c : field)
        if (c != ' ') s.push_back(c);
    size_t sign = s.find_last_of("+-");
    if (sign == std::string::npos || sign == 0) return std::strtod(s.c_str(), nullptr);
    char text[48];
    std::snprintf(text, sizeof text, "%.*sE%s", static_cast<int>(sign), s.c_str(), s.c_str() + sign);
    return std::strtod(text, nullptr);
}

TEST(NuclideDataSet, HalfLivesAreTheEvaluatedOnes) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::path(RADPHYS_SHARED_DATA_DIR) / "endf-b-viii.1-decay";
    if (!fs::is_directory(dir)) GTEST_SKIP() << "primary data not beside the checkout";
    int compared = 0;
    for (const auto& entry : fs::directory_iterator(dir)) {
        if (entry.path().extension() != ".endf") continue;
        std::ifstream in(entry.path());
        std::string line, head, list;
        while (std::getline(in, line))
            if (line.size() >= 75 && line.substr(70, 5) == " 8457") {
                if (head.empty()) head = line;
                else {
                    list = line;
                    break;
                }
            }
        if (head.empty() || list.empty()) continue;  // files whose columns are shifted are left to the importer's tests
        const int za = static_cast<int>(endfReal(head.substr(0, 11)));
        const int liso = std::atoi(head.substr(33, 11).c_str());
        const int z = za / 1000, a = za % 1000;
        auto r = radphys::ResolveNuclide(z, a, liso);
        if (!r.found() || (z == 110 && a == 270 && liso == 0)) continue;
        const double halfLife = endfReal(list.substr(0, 11));
        // Coinciding half-lives along a decay path are separated by steps of
        // 1e-6 of the daughter's (a daughter that meets several coincidences
        // takes a few steps); nothing else may differ.
        EXPECT_NEAR(HALFLIFE(z, a, liso), halfLife, halfLife * 1e-5) << entry.path().filename();
        ++compared;
    }
    EXPECT_GT(compared, 3000);
}

}  // namespace
