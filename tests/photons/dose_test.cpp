// Dose rate at 1 m (GETDOSE, GETSV) and photon source weight (GETMCNPWT).
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "photons/dose_rate.h"
#include "radphys.h"

namespace {

class DoseRate : public ::testing::Test {
protected:
    void SetUp() override { SETENERGYMIN(0); }
    void TearDown() override { SETENERGYMIN(0); }
};

// mu_en/rho of soft tissue (ICRU-44) read straight from NIST's table and
// interpolated log-log here, independently of the library's lookup; below
// 1 keV the fitted extrapolation exp(0.0197x^3 + 0.233x^2 - 2.1729x - 11.421).
class NistTissue {
public:
    bool load() {
        std::ifstream in(std::string(RADPHYS_SHARED_DATA_DIR) + "/nist-xaamdi/tissue.csv");
        if (!in) return false;
        std::string line;
        std::getline(in, line);  // header
        while (std::getline(in, line)) {
            std::istringstream fields(line);
            std::string e, mu, muen;
            std::getline(fields, e, ',');
            std::getline(fields, mu, ',');
            std::getline(fields, muen, ',');
            energyMeV_.push_back(std::stod(e));
            muEn_.push_back(std::stod(muen));
        }
        return energyMeV_.size() > 30;
    }
    double operator()(double energyEv) const {
        const double e = energyEv / 1e6;
        if (e < energyMeV_.front()) {
            const double x = std::log(e);
            return std::exp(0.0197 * x * x * x + 0.233 * x * x - 2.1729 * x - 11.421);
        }
        size_t k = 1;
        while (energyMeV_[k] < e) ++k;  // first point not below e
        if (energyMeV_[k] == e) return muEn_[k];
        const double f = std::log(e / energyMeV_[k - 1]) / std::log(energyMeV_[k] / energyMeV_[k - 1]);
        return std::exp(std::log(muEn_[k - 1]) + f * std::log(muEn_[k] / muEn_[k - 1]));
    }

private:
    std::vector<double> energyMeV_, muEn_;
};

struct DoseCase {
    const char* name;
    int z, a, i;
    double approximate;  // Sv/h at 1 m per Bq, the textbook magnitude
};

// Shown by the test runner in place of the bytes of the case.
void PrintTo(const DoseCase& c, std::ostream* os) { *os << c.name; }

class DoseConstant : public DoseRate, public ::testing::WithParamInterface<DoseCase> {};

TEST_P(DoseConstant, IsTheTissueWeightedPhotonEnergyOfTheLines) {
    const DoseCase& c = GetParam();
    NistTissue tissue;
    if (!tissue.load()) GTEST_SKIP() << "NIST tables not beside the checkout";
    double energies[1000], yields[1000];
    const int n = GETPHOTONS(energies, yields, c.z, c.a, c.i);
    ASSERT_GT(n, 0);
    double s = 0;
    for (int k = 1; k <= n; ++k) s += energies[k] * yields[k] * tissue(energies[k]);
    const double expected = s * 4.5916e-18;
    EXPECT_NEAR(GETDOSE(c.z, c.a, c.i), expected, expected * 1e-9);
    EXPECT_NEAR(GETDOSE(c.z, c.a, c.i), c.approximate, c.approximate * 0.03);
}

INSTANTIATE_TEST_SUITE_P(Nuclides, DoseConstant,
                         ::testing::Values(DoseCase{"Co60", 27, 60, 0, 3.37e-13},
                                           DoseCase{"Ba137m", 56, 137, 1, 1.01e-13},
                                           DoseCase{"Cs137", 55, 137, 0, 2.4e-19},
                                           // By hand: 1274.5 keV and the 511 keV pair give
                                           // 3.09e-13; the two L X-rays at 848/849 eV add
                                           // 0.36e-13 through tissue's large absorption there.
                                           DoseCase{"Na22", 11, 22, 0, 3.45e-13}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DoseRate, ActivityScalesTheDoseConstant) {
    const double perBq = GETDOSE(27, 60, 0);
    for (double q : {1.0, 1e9, 3.7e10, 4.19e13}) {
        SCOPED_TRACE(q);
        EXPECT_NEAR(GETSV(27, 60, 0, q), q * perBq, q * perBq * 1e-14);
    }
    EXPECT_EQ(GETSV(27, 60, 0, 0.0), 0.0);
    EXPECT_EQ(GETSV(27, 60, 0, -1.0), -7.0);
}

TEST_F(DoseRate, SourceWeightIsTheSumOfTheYieldsAboveTheCutoff) {
    double energies[1000], yields[1000];
    const int n = GETPHOTONS(energies, yields, 27, 60, 0);
    ASSERT_EQ(n, 16);
    double all = 0, gammas = 0;
    for (int k = 1; k <= n; ++k) {
        all += yields[k];
        if (energies[k] > 10000) gammas += yields[k];
    }
    EXPECT_NEAR(GETMCNPWT(27, 60, 0), all, 1e-15);
    EXPECT_NEAR(all, 1.9985, 0.001);  // two gammas of almost one photon per decay each

    // 10 keV removes Co-60's X-rays (all below 9 keV) from every sum.
    const double doseAll = GETDOSE(27, 60, 0);
    SETENERGYMIN(10000);
    EXPECT_NEAR(GETMCNPWT(27, 60, 0), gammas, 1e-15);
    EXPECT_LT(GETDOSE(27, 60, 0), doseAll);
    EXPECT_GT(GETDOSE(27, 60, 0), doseAll * 0.999);  // the X-rays carry almost no energy

    // Above the highest line (2505.7 keV) nothing is left.
    SETENERGYMIN(2600000);
    EXPECT_EQ(GETDOSE(27, 60, 0), 0.0);
    EXPECT_EQ(GETSV(27, 60, 0, 1e9), 0.0);
    EXPECT_EQ(GETMCNPWT(27, 60, 0), 0.0);
}

struct FailureCase {
    const char* name;
    int z, a, i;
    double dose, sv, weight;
};

// Shown by the test runner in place of the bytes of the case.
void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

class DoseFailure : public DoseRate, public ::testing::WithParamInterface<FailureCase> {};

// The three exports answer an absent nuclide differently on purpose: only
// GETDOSE calls it an error.
TEST_P(DoseFailure, EachExportAnswersAsDocumented) {
    const FailureCase& c = GetParam();
    EXPECT_EQ(GETDOSE(c.z, c.a, c.i), c.dose);
    EXPECT_EQ(GETSV(c.z, c.a, c.i, 1e6), c.sv);
    EXPECT_EQ(GETMCNPWT(c.z, c.a, c.i), c.weight);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DoseFailure,
    ::testing::Values(FailureCase{"H3_no_photons", 1, 3, 0, 0.0, 0.0, 0.0},
                      FailureCase{"stable_Ni60", 28, 60, 0, 0.0, 0.0, 0.0},
                      FailureCase{"absent_Co1", 27, 1, 0, -2.0, 0.0, 0.0},
                      FailureCase{"Z_zero", 0, 1, 0, -2.0, -2.0, -2.0},
                      FailureCase{"Z_111", 111, 60, 0, -2.0, -2.0, -2.0},
                      FailureCase{"A_271", 27, 271, 0, -2.0, -2.0, -2.0},
                      FailureCase{"I_negative", 27, 60, -1, -2.0, -2.0, -2.0},
                      FailureCase{"inventory_identity", 0, 0, 0, -2.0, -2.0, -2.0}),
    [](const auto& info) { return std::string(info.param.name); });

// DECAY's dose-rate mode prepares the photon sum once per nuclide and reuses
// it; that must give bit for bit what a fresh GETSV gives.
TEST_F(DoseRate, PreparedSumMatchesTheFreshEvaluationExactly) {
    struct Id {
        int z, a, i;
    };
    for (int cutoff : {0, 10000, 700000}) {
        SETENERGYMIN(cutoff);
        for (Id id : {Id{27, 60, 0}, Id{56, 137, 1}, Id{55, 137, 0}, Id{11, 22, 0}, Id{1, 3, 0}, Id{27, 1, 0},
                      Id{0, 1, 0}, Id{92, 238, 0}}) {
            const radphys::PhotonDoseSum prepared = radphys::PreparePhotonDoseSum(id.z, id.a, id.i);
            for (double q : {0.0, 1.0, 123456.789, 4.19e13, -1e-20, -3.0}) {
                SCOPED_TRACE(testing::Message() << id.z << "," << id.a << "," << id.i << " q " << q);
                const double fresh = GETSV(id.z, id.a, id.i, q);
                EXPECT_EQ(radphys::DoseRateFromSum(prepared, q), fresh);
            }
        }
    }
}

}  // namespace
