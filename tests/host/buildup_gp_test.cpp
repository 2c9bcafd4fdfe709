// The GP build-up factors and the table loaded from them. Expected factors
// are worked out by hand from the GP formula with the parameters of
// data/buildup_gp.txt (ANSI/ANS-6.4.3-1991).
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "buildup_gp.h"
#include "host_library_fixture.h"

namespace {

using namespace radphys::host;

const GpMaterial& Material(int32_t row) {
    const GpMaterial* m = FindGpMaterial(row);
    EXPECT_NE(m, nullptr) << "row " << row;
    return *m;
}

TEST(GpFormula, MatchesHandCalculations) {
    struct Case {
        int32_t row;
        double energyEv, depth, expected, tolerance;
    };
    // At 1 mfp the formula gives b itself; water at 10 mfp and lead at the
    // depth of 5 cm (4.0304 mfp) worked out by hand:
    //   water 1 MeV: b 2.103 c 1.441 a -0.089 X 14.22 d 0.0378
    //     K(10) = 1.441*10^-0.089 + 0.0378*(tanh(10/14.22-2) - tanh(-2))/(1 - tanh(-2)) = 1.17597
    //     B = 1 + 1.103*(K^10 - 1)/(K - 1) = 26.435
    //   lead 1 MeV: b 1.367 c 0.811 a 0.051 X 13.67 d -0.0283 -> B(4.0304) = 2.2132
    const Case cases[] = {
        {154, 1e6, 1.0, 2.103, 1e-12},  {82, 1e6, 1.0, 1.367, 1e-12},   {122, 1e6, 1.0, 2.102, 1e-12},
        {154, 1e6, 10.0, 26.4353, 1e-5}, {82, 1e6, 4.030385, 2.21322, 1e-5}, {154, 1e6, 0.0, 1.0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(GpBuildup(Material(c.row), c.energyEv, c.depth), c.expected, c.tolerance * c.expected)
            << "row " << c.row << " at " << c.depth << " mfp";
    }
}

TEST(GpFormula, BetweenStandardEnergiesLnBIsLinearInLnE) {
    // Water at 0.9 MeV between the 0.8 and 1 MeV sets, at 1 mfp (B = b):
    // ln B = ln 2.212 + ln(0.9/0.8)/ln(1.25) * ln(2.103/2.212) = 0.767224 -> 2.15378
    EXPECT_NEAR(GpBuildup(Material(154), 0.9e6, 1.0), 2.15378, 1e-5);
    // Below the first standard energy (15 keV for water, 30 keV for lead) the host uses B = 1.
    EXPECT_EQ(GpBuildup(Material(154), 14e3, 5.0), 1.0);
    EXPECT_EQ(GpBuildup(Material(82), 25e3, 5.0), 1.0);
}

// Harima's extrapolation beyond 40 mfp, worked by hand from the standard's
// 1 MeV parameters: K35 and K40 from the fit, xi(60) = ((60/35)^0.1 - 1) /
// ((40/35)^0.1 - 1) = 4.119614; both materials have 0 <= (K40-1)/(K35-1) <= 1,
// so K(60) = 1 + (K35 - 1) ((K40-1)/(K35-1))^xi.
//   water: K35 1.076979, K40 1.069193, ratio 0.898854 -> K60 1.049612, B(60) 384.952
//   lead:  K35 0.951014, K40 0.954480, ratio 0.929249 -> K60 0.963794, B(60) 10.0273
TEST(GpFormula, HarimaBeyondFortyMeanFreePaths) {
    struct Case {
        int32_t row;
        double k60, b60;
    } const cases[] = {{154, 1.049612, 384.952}, {82, 0.963794, 10.0273}};
    for (const Case& c : cases) {
        const GpMaterial& m = Material(c.row);
        const data::GpRecord* at1MeV = nullptr;
        for (const data::GpRecord& r : m.points)
            if (r.energyMeV == 1.0) at1MeV = &r;
        ASSERT_NE(at1MeV, nullptr);
        EXPECT_NEAR(GpK(*at1MeV, 60.0), c.k60, 2e-6) << m.name;
        EXPECT_NEAR(GpFormula(*at1MeV, 60.0), c.b60, 2e-5 * c.b60) << m.name;
        // Continuous at 40 mfp: K and B from either side meet.
        EXPECT_NEAR(GpK(*at1MeV, 40.0 + 1e-9), GpK(*at1MeV, 40.0), 1e-8) << m.name;
        EXPECT_NEAR(GpFormula(*at1MeV, 40.0 + 1e-9), GpFormula(*at1MeV, 40.0), 1e-7 * GpFormula(*at1MeV, 40.0))
            << m.name;
    }
}

TEST(BuildupTable, FitsTheLibraryLayout) {
    for (const GpMaterial& m : GpMaterials()) {
        int32_t mfpCount = 0, energyCount = 0;
        const std::vector<double> t = BuildupTableForLoad(m, mfpCount, energyCount);
        EXPECT_GE(mfpCount, 3);
        EXPECT_LE(mfpCount, kBuildupMaxCount);
        EXPECT_GE(energyCount, 3);
        EXPECT_LE(energyCount, kBuildupMaxCount);
        ASSERT_EQ(t.size(), static_cast<size_t>(mfpCount + 1) * kBuildupStride);
        EXPECT_EQ(t[kBuildupStride], kGpMaxDepthMfp) << m.name << ": the deepest row first";
        EXPECT_EQ(t[1], m.firstEnergyEv()) << m.name << ": the first column at the lowest standard energy";
        for (int32_t j = 2; j <= energyCount; ++j) EXPECT_GT(t[j], t[j - 1]) << m.name;
        for (int32_t i = 2; i <= mfpCount; ++i) EXPECT_LT(t[i * kBuildupStride], t[(i - 1) * kBuildupStride]) << m.name;
        for (int32_t i = 1; i <= mfpCount; ++i) {
            for (int32_t j = 1; j <= energyCount; ++j) {
                const double b = t[static_cast<size_t>(i) * kBuildupStride + j];
                ASSERT_TRUE(b >= 1.0 && std::isfinite(b)) << m.name << " row " << i << " column " << j << ": " << b;
            }
        }
    }
}

// The library's interpolation of the loaded table against the GP factors:
// exact at grid points, within 1 % between them. The worst case lies between
// grid points in both directions at once, so the mid-points are taken in
// energy (geometric and arithmetic) and in depth (down to the surface) together.
TEST(BuildupTable, LibraryInterpolationStaysWithinOnePercentOfGp) {
    const RadphysLibrary& lib = TestLibrary();
    double worst = 0;
    std::string where;
    for (const GpMaterial& m : GpMaterials()) {
        LoadBuildupTable(lib, m);
        const BuildupGrid g = ChooseBuildupGrid(m);
        std::vector<double> middles;
        double shallower = 0;
        for (auto d = g.depthsMfp.rbegin(); d != g.depthsMfp.rend(); ++d) {
            middles.push_back(0.5 * (shallower + *d));
            shallower = *d;
        }
        for (size_t j = 0; j + 1 < g.energiesEv.size(); ++j) {
            const double lo = g.energiesEv[j], hi = g.energiesEv[j + 1];
            for (double x : {g.depthsMfp.front(), g.depthsMfp[g.depthsMfp.size() / 2], g.depthsMfp.back()}) {
                EXPECT_NEAR(ReadBuildup(lib, m, lo, x).factor, GpBuildup(m, lo, x), 1e-9 * GpBuildup(m, lo, x))
                    << m.name << " at the grid point " << lo << " eV, " << x << " mfp";
            }
            for (double x : middles) {
                for (double e : {std::sqrt(lo * hi), 0.5 * (lo + hi)}) {
                    const double err = std::fabs(ReadBuildup(lib, m, e, x).factor / GpBuildup(m, e, x) - 1.0);
                    if (err > worst) {
                        worst = err;
                        where = m.name + " at " + std::to_string(e) + " eV, " + std::to_string(x) + " mfp";
                    }
                }
            }
        }
    }
    EXPECT_LT(worst, 0.01) << where;
    std::printf("worst interpolation error against GP: %.3f %% (%s)\n", 100 * worst, where.c_str());
}

TEST(BuildupTable, ReadingOutsideTheFit) {
    const RadphysLibrary& lib = TestLibrary();
    const GpMaterial& lead = Material(82);
    LoadBuildupTable(lib, lead);
    const BuildupReading below = ReadBuildup(lib, lead, 20e3, 3.0);
    EXPECT_TRUE(below.belowData);
    EXPECT_EQ(below.factor, 1.0);
    // 40 to 100 mfp: Harima's extrapolation, continuous with the table at 40.
    const BuildupReading at40 = ReadBuildup(lib, lead, 1e6, 40.0);
    EXPECT_FALSE(at40.extrapolated);
    const BuildupReading deep = ReadBuildup(lib, lead, 1e6, 55.0);
    EXPECT_TRUE(deep.extrapolated);
    EXPECT_FALSE(deep.beyondData);
    EXPECT_GT(deep.factor, at40.factor);
    EXPECT_NEAR(ReadBuildup(lib, lead, 1e6, 40.0 + 1e-9).factor, at40.factor, 1e-6 * at40.factor);
    // Beyond 100 mfp: held at 100 mfp, and said so.
    const BuildupReading past = ReadBuildup(lib, lead, 1e6, 150.0);
    EXPECT_TRUE(past.beyondData);
    EXPECT_EQ(past.factor, ReadBuildup(lib, lead, 1e6, 100.0).factor);
    EXPECT_EQ(ReadBuildup(lib, lead, 1e6, 0.0).factor, 1.0);
}

}  // namespace
