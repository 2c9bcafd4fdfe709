// Photon interaction coefficients: GETELEM_ATTEN, GETELEM_ATTEN_ENG,
// GETMAT_ATTEN, GETMAT_ATTEN_ENG, GETABSORB, GETEXPOSURE.
//
// Expected values are NIST's printed numbers (Hubbell and Seltzer, SRD 126),
// either hard-coded with the file of ../shared/data/nist-xaamdi they come
// from, or read from those files by the tests that walk the whole grid; the
// interpolated ones are worked out here from the two neighbouring NIST values.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "radphys.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kRelative = 1e-12;  // the exp/ln round trip of the stored logarithms

// Row numbers of the compounds and mixtures, 120..154, by NIST file name.
const char* const kCompoundFiles[] = {
    "a150",  "adipose",      "air",    "alanine",        "bakelite",       "blood",        "b100",
    "bone",  "brain",        "breast", "c552",           "concrete_barite", "concrete",    "eye",
    "gafchromic", "pyrex",   "lead_glass", "lung",       "muscle",         "ovary",        "kodak",
    "photo_emulsion", "vinyltoluene", "mylar", "polyethylene", "pmma",     "polystyrene",  "teflon",
    "pvc",   "nylonfilm",    "temethane", "tepropane",   "tissue4",        "tissue",       "water"};
constexpr int32_t kFirstCompoundRow = 120;
static_assert(sizeof kCompoundFiles / sizeof kCompoundFiles[0] == 35);

// ln-ln interpolation between two tabulated points, worked out independently
// of the library.
double LogLog(double e1, double v1, double e2, double v2, double e) {
    const double f = std::log(e / e1) / std::log(e2 / e1);
    return std::exp(std::log(v1) + f * (std::log(v2) - std::log(v1)));
}

double MatAttenEng(std::vector<int32_t> rows, std::vector<double> energies, std::vector<double> weights) {
    return MathFuncs::MyMathFuncs::GETMAT_ATTEN_ENG(rows.data(), energies.data(), weights.data());
}

// ---- single rows ---------------------------------------------------------------

TEST(CoefficientLookup, GridPointsReturnNistValues) {
    struct Case {
        int32_t row;
        double energyEv, muRho, muEnRho;
    };
    const Case cases[] = {
        // z82.csv (lead)
        {82, 1e5, 5.549, 1.976},
        {82, 1e6, 0.07102, 0.03654},
        {82, 2e7, 0.06206, 0.03595},
        // z26.csv (iron)
        {26, 1e5, 0.3717, 0.2177},
        {26, 1e6, 0.05995, 0.02603},
        {26, 2e7, 0.03224, 0.02292},
        // water.csv (liquid water, row 154)
        {154, 1e5, 0.1707, 0.02546},
        {154, 1e6, 0.07072, 0.03103},
        {154, 2e7, 0.01813, 0.01382},
        // first points: z82.csv, concrete.csv (row 132 starts at 1.03542 keV)
        {82, 1000, 5210, 5197},
        {132, 1035.42, 3164, 3156},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(GETELEM_ATTEN(c.row, c.energyEv), c.muRho, kRelative * c.muRho) << c.row << " " << c.energyEv;
        EXPECT_NEAR(GETELEM_ATTEN_ENG(c.row, c.energyEv), c.muEnRho, kRelative * c.muEnRho)
            << c.row << " " << c.energyEv;
    }
}

TEST(CoefficientLookup, InterpolatesLogLogBetweenNeighbours) {
    struct Case {
        int32_t row;
        double energyEv;
        double e1, mu1, muEn1, e2, mu2, muEn2;  // neighbouring NIST points
    };
    const Case cases[] = {
        {82, 661657, 6e5, 0.1248, 0.06819, 8e5, 0.0887, 0.04644},        // z82.csv
        {26, 1.1e6, 1e6, 0.05995, 0.02603, 1.25e6, 0.0535, 0.02472},     // z26.csv
        {154, 7e5, 6e5, 0.08956, 0.03284, 8e5, 0.07865, 0.03206},        // water.csv
    };
    for (const Case& c : cases) {
        const double mu = LogLog(c.e1, c.mu1, c.e2, c.mu2, c.energyEv);
        const double muEn = LogLog(c.e1, c.muEn1, c.e2, c.muEn2, c.energyEv);
        EXPECT_NEAR(GETELEM_ATTEN(c.row, c.energyEv), mu, kRelative * mu) << c.row;
        EXPECT_NEAR(GETELEM_ATTEN_ENG(c.row, c.energyEv), muEn, kRelative * muEn) << c.row;
    }
}

// An edge is two points of one energy: the energy itself takes the value
// below the edge, anything above interpolates from the value above it.
TEST(CoefficientLookup, AbsorptionEdges) {
    // z82.csv: K edge 8.80045E-02 MeV, 1.910 / 7.683 (mu_en 1.482 / 2.160), then 100 keV 5.549 / 1.976.
    EXPECT_NEAR(GETELEM_ATTEN(82, 88004.5), 1.91, kRelative * 1.91);
    EXPECT_NEAR(GETELEM_ATTEN_ENG(82, 88004.5), 1.482, kRelative * 1.482);
    const double above = LogLog(88004.5, 7.683, 1e5, 5.549, 88005);
    EXPECT_NEAR(GETELEM_ATTEN(82, 88005), above, kRelative * above);
    EXPECT_NEAR(GETELEM_ATTEN(82, 88005), 7.683, 1e-3 * 7.683);
    EXPECT_NEAR(GETELEM_ATTEN_ENG(82, 88005), LogLog(88004.5, 2.16, 1e5, 1.976, 88005), 1e-12);

    // z73.csv: tantalum L1 edge 1.11361E-02 MeV, 179.1 / 244.9. 11136.1 eV
    // divided by 1e6 lands one unit in the last place above the stored
    // energy; it is still the edge energy and takes the value below.
    EXPECT_NEAR(GETELEM_ATTEN(73, 11136.1), 179.1, kRelative * 179.1);
    EXPECT_NEAR(GETELEM_ATTEN(73, 11136.2), 244.9, 1e-4 * 244.9);
}

TEST(CoefficientLookup, EndsAndFailureCodesInCheckOrder) {
    struct Case {
        int32_t row;
        double energyEv, expected;
        const char* what;
    };
    const Case cases[] = {
        {82, 999, -10, "below 1 keV"},
        {132, 1035, -10, "below concrete's first point"},
        {82, 2e7 * (1 + 1e-9), -9, "above 20 MeV"},
        {82, kInf, -9, "infinite energy"},
        {82, 0, -9, "zero energy"},
        {82, -1e6, -9, "negative energy"},
        {82, kNaN, -9, "NaN energy"},
        {0, 1e6, -2, "row 0"},
        {155, 1e6, -2, "row 155"},
        {-1, 1e6, -2, "row -1"},
        {93, 1e6, -2, "row 93 holds no points"},
        {100, 1e6, -2, "row 100 holds no points"},
        {119, 1e6, -2, "row 119 holds no points"},
        {0, 0, -9, "energy sign before row"},
        {155, -5, -9, "energy sign before row"},
        {155, 999, -2, "row before energy range"},
        {100, 5e7, -2, "empty row before energy range"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GETELEM_ATTEN(c.row, c.energyEv), c.expected) << c.what;
        EXPECT_EQ(GETELEM_ATTEN_ENG(c.row, c.energyEv), c.expected) << c.what;
    }
}

// ---- tissue and air ------------------------------------------------------------

double LowEnergyFit(double energyEv) {
    const double x = std::log(energyEv / 1e6);
    return std::exp(0.0197 * x * x * x + 0.233 * x * x - 2.1729 * x - 11.421);
}

TEST(MediumLookup, TissueAndAirFromTheirTablesAndTheFitBelow1keV) {
    struct Case {
        double energyEv, tissue, air;
        const char* what;
    };
    const Case cases[] = {
        {1e6, 0.03074, 0.02789, "1 MeV (tissue.csv, air.csv)"},
        {1000, 3701, 3599, "1 keV, the tables' first points"},
        {2e7, 0.01362, 0.01311, "20 MeV, the last points"},
        {999, LowEnergyFit(999), LowEnergyFit(999), "below 1 keV: the fit"},
        {500, LowEnergyFit(500), LowEnergyFit(500), "500 eV"},
        {1e-3, LowEnergyFit(1e-3), LowEnergyFit(1e-3), "far below"},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(GETABSORB(c.energyEv), c.tissue, kRelative * c.tissue) << c.what;
        EXPECT_NEAR(GETEXPOSURE(c.energyEv), c.air, kRelative * c.air) << c.what;
    }
    EXPECT_NEAR(GETABSORB(500), 20038, 1.0) << "the fit's own value at 500 eV";
    EXPECT_NEAR(GETABSORB(999.999999), 3690, 1.0);
    for (double bad : {0.0, -1.0, kNaN, 2e7 * (1 + 1e-9), kInf}) {
        EXPECT_EQ(GETABSORB(bad), -9) << bad;
        EXPECT_EQ(GETEXPOSURE(bad), -9) << bad;
    }
}

// ---- mixtures --------------------------------------------------------------------

TEST(MixtureSum, WaterFromHydrogenAndOxygen) {
    // z01.csv, z08.csv at 1 MeV; mass fractions of H2O. water.csv prints
    // 0.07072 / 0.03103 for the compound itself.
    const int32_t rows[] = {1, 8, 0};
    const double energies[] = {1e6, 1e6, 0};
    const double weights[] = {0.111894, 0.888106, 0};
    const double mu = 0.111894 * 0.1263 + 0.888106 * 0.06372;
    const double muEn = 0.111894 * 0.05556 + 0.888106 * 0.02794;
    EXPECT_NEAR(GETMAT_ATTEN(rows, energies, weights), mu, kRelative * mu);
    EXPECT_NEAR(MatAttenEng({1, 8}, {1e6, 1e6, 0}, {0.111894, 0.888106}), muEn, kRelative * muEn);
    EXPECT_NEAR(mu, 0.07072, 1e-4);
    EXPECT_NEAR(muEn, 0.03103, 1e-4);
}

TEST(MixtureSum, EachEntryHasItsOwnEnergyAndTheListEndsAtTheFirstNonPositiveEnergy) {
    // z82.csv: 0.07102 at 1 MeV, 5.549 at 100 keV; entry 2 is never read.
    const int32_t rows[] = {82, 82, 26};
    const double energies[] = {1e6, 1e5, -1};
    const double weights[] = {1.0, 2.0, 100.0};
    EXPECT_NEAR(GETMAT_ATTEN(rows, energies, weights), 0.07102 + 2 * 5.549, kRelative * 11.2);
}

TEST(MixtureSum, HundredEntriesSumAndMoreFail) {
    std::vector<int32_t> rows(102, 26);
    std::vector<double> energies(102, 1e6), weights(102, 0.01);
    energies[100] = 0;
    double expected = 0;
    for (int k = 0; k < 100; ++k) expected += 0.01 * 0.05995;  // z26.csv at 1 MeV
    EXPECT_NEAR(GETMAT_ATTEN(rows.data(), energies.data(), weights.data()), expected, kRelative * expected);
    energies[100] = 1e6;
    energies[101] = 0;
    EXPECT_EQ(GETMAT_ATTEN(rows.data(), energies.data(), weights.data()), -9) << "101 entries";
    rows[100] = 0;
    EXPECT_EQ(GETMAT_ATTEN(rows.data(), energies.data(), weights.data()), -9)
        << "the 101st entry is not looked up: the list is too long whatever it holds";
}

// A failing entry ends the call with its own code instead of adding the code
// times its weight to a sum that would look like a coefficient.
TEST(MixtureSum, FailingEntryReturnsItsCode) {
    struct Case {
        std::vector<int32_t> rows;
        std::vector<double> energies;
        double expected;
        const char* what;
    };
    const Case cases[] = {
        {{82, 0}, {1e6, 1e6, 0}, -2, "row 0 in the second entry"},
        {{8, 100}, {1e6, 1e6, 0}, -2, "an empty row"},
        {{1, 8}, {1e6, 999, 0}, -10, "an energy below 1 keV"},
        {{1, 8}, {1e6, 3e7, 0}, -9, "an energy above 20 MeV"},
        {{1, 8}, {0, 1e6, 0}, -9, "first energy zero"},
        {{1, 8}, {-1, 1e6, 0}, -9, "first energy negative"},
    };
    for (const Case& c : cases) {
        const std::vector<double> weights = {0.5, 0.5};
        EXPECT_EQ(GETMAT_ATTEN(c.rows.data(), c.energies.data(), weights.data()), c.expected) << c.what;
        EXPECT_EQ(MatAttenEng(c.rows, c.energies, weights), c.expected) << c.what;
    }
}

// ---- the whole grid against NIST's files ----------------------------------------------

struct NistPoint {
    double energyEv;  // the printed MeV value moved to eV in decimal, then read
    double muRho, muEnRho;
};

// "8.80045E-02" MeV -> 88004.5 eV, without a binary multiplication.
double MeVTextToEv(const std::string& text) {
    const size_t e = text.find_first_of("Ee");
    const int exponent = std::atoi(text.c_str() + e + 1);
    const std::string ev = text.substr(0, e) + "E" + std::to_string(exponent + 6);
    return std::strtod(ev.c_str(), nullptr);
}

std::vector<NistPoint> ReadNistFile(const std::string& path) {
    std::ifstream in(path);
    std::vector<NistPoint> points;
    std::string line;
    std::getline(in, line);  // header
    while (std::getline(in, line)) {
        std::stringstream fields(line);
        std::string energy, mu, muEn;
        std::getline(fields, energy, ',');
        std::getline(fields, mu, ',');
        std::getline(fields, muEn, ',');
        points.push_back({MeVTextToEv(energy), std::stod(mu), std::stod(muEn)});
    }
    return points;
}

class NistGrid : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = std::string(RADPHYS_SHARED_DATA_DIR) + "/nist-xaamdi";
        if (!std::filesystem::exists(dir_ + "/z01.csv")) GTEST_SKIP() << "NIST tables not found in " << dir_;
    }
    std::vector<NistPoint> Read(const std::string& stem) const {
        std::vector<NistPoint> points = ReadNistFile(dir_ + "/" + stem + ".csv");
        EXPECT_GE(points.size(), 36u) << stem;
        return points;
    }
    static std::string ElementStem(int32_t z) {
        char name[8];
        std::snprintf(name, sizeof name, "z%02d", z);
        return name;
    }

    // Checks one tabulated function against NIST's points of one column:
    //  - every point returns the printed value, an edge's energy the value
    //    below it and an energy just above the edge the value above it;
    //  - the log-log midpoint of every pair of neighbours returns their
    //    geometric mean (so the table holds no point NIST lacks);
    //  - just below the first point gives `belowFirst` (when `checkBelow`),
    //    just above the last one -9.
    void CheckColumn(const std::string& what, const std::vector<NistPoint>& points,
                     double NistPoint::*column, const std::function<double(double)>& lookup, bool checkBelow,
                     double belowFirst) const {
        constexpr double kStep = 1e-9;  // relative step off a point, beyond the grid-energy matching window
        int failures = 0;
        for (size_t p = 0; p < points.size() && failures < 5; ++p) {
            const NistPoint& point = points[p];
            const double printed = point.*column;
            const bool aboveEdge = p > 0 && points[p - 1].energyEv == point.energyEv;
            double energy = point.energyEv, expected = printed;
            if (aboveEdge) {
                const NistPoint& next = points[p + 1];
                energy = point.energyEv * (1 + kStep);
                expected = LogLog(point.energyEv, printed, next.energyEv, next.*column, energy);
            }
            const double got = lookup(energy);
            if (!(std::fabs(got - expected) <= kRelative * expected)) {
                ++failures;
                ADD_FAILURE() << what << " point " << p << " (" << point.energyEv << " eV" << (aboveEdge ? ", above edge" : "")
                              << "): " << got << ", NIST " << expected;
            }
            if (p + 1 < points.size() && points[p + 1].energyEv != point.energyEv) {
                const NistPoint& next = points[p + 1];
                const double mid = std::sqrt(point.energyEv * next.energyEv);
                const double want = LogLog(point.energyEv, printed, next.energyEv, next.*column, mid);
                const double between = lookup(mid);
                if (!(std::fabs(between - want) <= kRelative * want)) {
                    ++failures;
                    ADD_FAILURE() << what << " between points " << p << " and " << p + 1 << ": " << between
                                  << ", expected " << want;
                }
            }
        }
        if (checkBelow) {
            EXPECT_EQ(lookup(points.front().energyEv * (1 - kStep)), belowFirst) << what;
        }
        EXPECT_EQ(lookup(points.back().energyEv * (1 + kStep)), -9) << what;
    }

    void CheckRow(int32_t row, const std::string& stem) const {
        const std::vector<NistPoint> points = Read(stem);
        const std::string what = "row " + std::to_string(row) + " (" + stem + ")";
        CheckColumn(what + " mu/rho", points, &NistPoint::muRho,
                    [row](double e) { return GETELEM_ATTEN(row, e); }, true, -10);
        CheckColumn(what + " mu_en/rho", points, &NistPoint::muEnRho,
                    [row](double e) { return GETELEM_ATTEN_ENG(row, e); }, true, -10);
    }

    std::string dir_;
};

TEST_F(NistGrid, EveryElementRowReturnsNistsPrintedValues) {
    for (int32_t z = 1; z <= 92; ++z) CheckRow(z, ElementStem(z));
}

TEST_F(NistGrid, EveryCompoundRowReturnsNistsPrintedValues) {
    for (int32_t k = 0; k < 35; ++k) CheckRow(kFirstCompoundRow + k, kCompoundFiles[k]);
}

TEST_F(NistGrid, TissueAndAirTablesReturnNistsPrintedValues) {
    CheckColumn("GETABSORB (tissue.csv)", Read("tissue"), &NistPoint::muEnRho, GETABSORB, false, 0);
    CheckColumn("GETEXPOSURE (air.csv)", Read("air"), &NistPoint::muEnRho, GETEXPOSURE, false, 0);
}

}  // namespace
