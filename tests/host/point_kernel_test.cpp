// The point kernel against hand calculations from the coefficients without
// coherent scattering of ANSI/ANS-6.4.3 (at the standard's energies, where the
// hosts return the tabulated value), NIST's energy-absorption coefficients and
// the GP formula.
#include <gtest/gtest.h>

#include <cmath>

#include "buildup_gp.h"
#include "host_error.h"
#include "host_library_fixture.h"
#include "photon_source.h"
#include "point_kernel.h"
#include "shield_thickness.h"

namespace {

using namespace radphys::host;

constexpr double kPi = 3.14159265358979323846;
// At 1 MeV (cm2/g): mu/rho without coherent scattering of lead, iron, water
// and air from the standard's table (NIST with it: 0.07102, 0.05995, 0.07072,
// 0.06358); NIST's mu_en/rho of dry air and soft tissue.
constexpr double kLeadMu = 0.06844, kIronMu = 0.05957, kWaterMu = 0.07062, kAirMu = 0.06349;
constexpr double kAirMuEn = 0.02789, kTissueMuEn = 0.03074;
// Air kerma from fluence: eV -> J, g -> kg, s -> h.
constexpr double kKermaFactor = 1.602176634e-19 * 1000 * 3600;

// 1e9 photons/s of 1 MeV at 1 m: the fluence rate, photons/cm2/s.
constexpr double kPhotons = 1e9;
const double kFluenceAt1m = kPhotons / (4 * kPi * 100.0 * 100.0);

Geometry VacuumGeometry(Response response) {
    Geometry g;
    g.distanceCm = 100;
    g.vacuum = true;
    g.buildup = {BuildupChoice::kNone, 0};
    g.response = response;
    return g;
}

Layer LayerOf(int32_t row, double density, double cm) {
    return {MaterialOfRow(TestLibrary(), row, density), cm};
}

TEST(PointKernel, OneLineThroughLayersAndMediumMatchesHandCalculation) {
    const RadphysLibrary& lib = TestLibrary();
    const std::vector<PhotonLine> line = {{1e6, kPhotons}};
    const double kermaUnshielded = kFluenceAt1m * 1e6 * kAirMuEn * kKermaFactor;  // Gy/h
    struct Case {
        const char* what;
        std::vector<Layer> layers;
        bool vacuum;
        double mfp;
    };
    const Case cases[] = {
        {"5 cm lead", {LayerOf(82, 11.35, 5)}, true, 5 * 11.35 * kLeadMu},
        {"2 cm iron then 10 cm water", {LayerOf(26, 7.874, 2), LayerOf(154, 1.0, 10)}, true,
         2 * 7.874 * kIronMu + 10 * 1.0 * kWaterMu},
        {"1 m of air only", {}, false, 100 * 0.001205 * kAirMu},
        {"5 cm lead, then 95 cm air", {LayerOf(82, 11.35, 5)}, false, 5 * 11.35 * kLeadMu + 95 * 0.001205 * kAirMu},
    };
    for (const Case& c : cases) {
        Geometry g = VacuumGeometry(Response::kAirKerma);
        g.layers = c.layers;
        g.vacuum = c.vacuum;
        g.medium = DryAir(lib);
        const DoseResult r = PointKernelDose(lib, line, g);
        ASSERT_EQ(r.lines.size(), 1u) << c.what;
        EXPECT_NEAR(r.lines[0].mfp, c.mfp, 1e-9 * c.mfp) << c.what;
        EXPECT_NEAR(r.uncollided, kermaUnshielded * std::exp(-c.mfp), 1e-9 * r.uncollided) << c.what;
        EXPECT_EQ(r.total, r.uncollided) << c.what << ": no build-up asked for";
        EXPECT_STREQ(ResponseUnit(r.response), "Gy/h");
    }
}

TEST(PointKernel, BuildupOfTheMaterialHoldingMostMeanFreePathsAtTheTotalDepth) {
    const RadphysLibrary& lib = TestLibrary();
    Geometry g = VacuumGeometry(Response::kAirKerma);
    g.buildup = {BuildupChoice::kAuto, 0};
    g.layers = {LayerOf(82, 11.35, 5)};
    const DoseResult r = PointKernelDose(lib, {{1e6, kPhotons}}, g);
    EXPECT_EQ(r.buildupMaterial, "lead");
    // GP lead 1 MeV at 5 x 11.35 x 0.06844 = 3.8840 mfp, by hand: 2.1772.
    EXPECT_NEAR(r.lines[0].buildup, 2.1772, 0.01 * 2.1772);
    EXPECT_DOUBLE_EQ(r.total, r.uncollided * r.lines[0].buildup);

    // Lead then water: the factor of the one with more mean free paths (2 cm
    // of lead 1.55, 10 cm of water 0.71; 0.5 cm of lead 0.39), read at the
    // depth of both layers together.
    struct Case {
        double leadCm;
        int32_t row;
        const char* name;
    } const cases[] = {{2, 82, "lead"}, {0.5, 154, "water"}};
    for (const Case& c : cases) {
        g.layers = {LayerOf(82, 11.35, c.leadCm), LayerOf(154, 1.0, 10)};
        const DoseResult w = PointKernelDose(lib, {{1e6, kPhotons}}, g);
        EXPECT_EQ(w.buildupMaterial, c.name);
        const double depth = c.leadCm * 11.35 * kLeadMu + 10 * kWaterMu;
        EXPECT_NEAR(w.lines[0].buildup, GpBuildup(*FindGpMaterial(c.row), 1e6, depth), 0.01 * w.lines[0].buildup)
            << c.name;
    }

    // A layer without GP data (polyethylene) takes factors by equivalent Z,
    // in vacuum and in air alike: never the air's.
    g.layers = {LayerOf(144, 0.94, 10)};
    const DoseResult p = PointKernelDose(lib, {{1e6, kPhotons}}, g);
    EXPECT_NE(p.buildupMaterial.find("equivalent Z"), std::string::npos) << p.buildupMaterial;
    EXPECT_EQ(p.buildupMaterial.rfind("polyethylene", 0), 0u) << p.buildupMaterial;
    EXPECT_GT(p.lines[0].buildup, 1.5);
    g.vacuum = false;
    g.medium = DryAir(lib);
    EXPECT_EQ(PointKernelDose(lib, {{1e6, kPhotons}}, g).buildupMaterial, p.buildupMaterial);
}

TEST(PointKernel, ListedDaughterCountsOnce) {
    // Cs-137 brings Ba-137m at 0.947 of its activity; listing Ba-137m as
    // well (a decayed inventory does) must not add it twice.
    const RadphysLibrary& lib = TestLibrary();
    const NuclideIdentity cs{55, 137, 0}, ba{56, 137, 1};
    const PhotonSource alone = CollectPhotonSource(lib, {{cs, 1e9}}, {}, true);
    const PhotonSource listed = CollectPhotonSource(lib, {{cs, 1e9}, {ba, 0.947e9}}, {}, true);
    auto total = [](const PhotonSource& s) {
        double sum = 0;
        for (const PhotonLine& l : s.lines) sum += l.photonsPerSecond;
        return sum;
    };
    ASSERT_EQ(listed.members.size(), 2u);
    EXPECT_FALSE(listed.members[1].daughter);
    EXPECT_NEAR(total(listed), total(alone), 0.001 * total(alone));
    // Listed with another activity, the listed one counts.
    const PhotonSource half = CollectPhotonSource(lib, {{cs, 1e9}, {ba, 0.4735e9}}, {}, true);
    EXPECT_NEAR(total(half), 0.5 * total(alone), 0.01 * total(alone));
}

TEST(PointKernel, ResponsesAgreeWithTheLibraryAndEachOther) {
    const RadphysLibrary& lib = TestLibrary();
    // Tissue in vacuum at 1 m without build-up is the library's own dose
    // rate of the nuclide's lines (Ba-137m: none at or below 1 keV).
    const PhotonSource ba137m = CollectPhotonSource(lib, {{{56, 137, 1}, 1e9}}, {}, false);
    const DoseResult tissue = PointKernelDose(lib, ba137m.lines, VacuumGeometry(Response::kTissue));
    EXPECT_EQ(ba137m.droppedLines, 0);
    EXPECT_NEAR(tissue.total, lib.GETSV(56, 137, 1, 1e9), 1e-9 * tissue.total);
    // Hand: 1 MeV, 1e9 /s: E mu_en/rho(tissue) 4.5916e-18 Sv/h per (eV cm2/g) per photon/s at 1 m.
    const DoseResult one = PointKernelDose(lib, {{1e6, kPhotons}}, VacuumGeometry(Response::kTissue));
    EXPECT_NEAR(one.total, kPhotons * 1e6 * kTissueMuEn * 4.5916e-18, 1e-9 * one.total);
    // Exposure is air kerma over 33.97 J/C x 2.58e-4 C/kg per roentgen.
    const DoseResult kerma = PointKernelDose(lib, {{1e6, kPhotons}}, VacuumGeometry(Response::kAirKerma));
    const DoseResult exposure = PointKernelDose(lib, {{1e6, kPhotons}}, VacuumGeometry(Response::kExposure));
    EXPECT_NEAR(exposure.total, kerma.total / (33.97 * 2.58e-4), 1e-9 * exposure.total);
    // Inverse square: twice the distance, a quarter of the rate.
    Geometry far = VacuumGeometry(Response::kAirKerma);
    far.distanceCm = 200;
    EXPECT_NEAR(PointKernelDose(lib, {{1e6, kPhotons}}, far).total, kerma.total / 4, 1e-12 * kerma.total);
}

TEST(PointKernel, RefusesGeometryThatCannotBe) {
    const RadphysLibrary& lib = TestLibrary();
    Geometry g = VacuumGeometry(Response::kTissue);
    g.layers = {LayerOf(82, 11.35, 5), LayerOf(154, 1.0, 96)};
    EXPECT_THROW(PointKernelDose(lib, {{1e6, 1}}, g), InputError) << "101 cm of layers in 100 cm";
    g.layers = {LayerOf(82, 11.35, -1)};
    EXPECT_THROW(PointKernelDose(lib, {{1e6, 1}}, g), InputError) << "negative thickness";
    g.layers.clear();
    g.distanceCm = 0;
    EXPECT_THROW(PointKernelDose(lib, {{1e6, 1}}, g), InputError) << "zero distance";
    EXPECT_THROW(MaterialOfRow(lib, 100, std::nullopt), InputError) << "a row without coefficients";
    EXPECT_THROW(MaterialOfRow(lib, 82, -2.0), InputError) << "negative density";
    g.distanceCm = 100;
    g.buildup = {BuildupChoice::kMaterial, 100};
    EXPECT_THROW(PointKernelDose(lib, {{1e6, 1}}, g), InputError) << "build-up of a row without coefficients";
    g.buildup = {BuildupChoice::kMaterial, 144};
    EXPECT_NO_THROW(PointKernelDose(lib, {{1e6, 1}}, g)) << "polyethylene: GP by equivalent Z";
    EXPECT_THROW(CollectPhotonSource(lib, {{{27, 60, 0}, -1.0}}, {}, false), InputError) << "negative activity";
    EXPECT_THROW(CollectPhotonSource(lib, {{{27, 1, 0}, 1.0}}, {}, false), InputError) << "absent nuclide";
    EXPECT_THROW(CollectPhotonSource(lib, {}, {{-5, 1}}, false), InputError) << "negative energy";
    EXPECT_THROW(CollectPhotonSource(lib, {}, {{25e6, 1}}, false), InputError) << "beyond the tables";
}

TEST(PhotonSource, LinesAtOrBelowOneKeVAreLeftOutAndCounted) {
    const RadphysLibrary& lib = TestLibrary();
    const PhotonSource s = CollectPhotonSource(lib, {}, {{900, 5}, {1000, 7}, {2e6, 1}, {2e6, 2}}, false);
    ASSERT_EQ(s.lines.size(), 1u);
    EXPECT_EQ(s.lines[0].energyEv, 2e6);
    EXPECT_EQ(s.lines[0].photonsPerSecond, 3) << "equal energies merge";
    EXPECT_EQ(s.droppedLines, 2);
    EXPECT_EQ(s.droppedPhotonsPerSecond, 12);
}

TEST(ShieldThickness, SolvesForATargetRate) {
    const RadphysLibrary& lib = TestLibrary();
    // Narrow beam, one line: t = ln(R0 / target) / mu, by hand.
    Geometry g = VacuumGeometry(Response::kAirKerma);
    g.layers = {LayerOf(82, 11.35, 1)};
    const double r0 = kFluenceAt1m * 1e6 * kAirMuEn * kKermaFactor;
    const double t = ThicknessForTarget(lib, {{1e6, kPhotons}}, g, 0, r0 / 1000);
    EXPECT_NEAR(t, std::log(1000.0) / (11.35 * kLeadMu), 1e-6 * t);

    // With build-up the layer must be thicker, and the rate there is the target.
    g.buildup = {BuildupChoice::kAuto, 0};
    const double tb = ThicknessForTarget(lib, {{1e6, kPhotons}}, g, 0, r0 / 1000);
    EXPECT_GT(tb, t);
    g.layers[0].thicknessCm = tb;
    EXPECT_NEAR(PointKernelDose(lib, {{1e6, kPhotons}}, g).total, r0 / 1000, 1e-6 * r0 / 1000);

    EXPECT_EQ(ThicknessForTarget(lib, {{1e6, kPhotons}}, g, 0, 2 * r0), 0.0) << "already below the target";
    EXPECT_THROW(ThicknessForTarget(lib, {{1e6, kPhotons}}, g, 0, 0.0), InputError);
    EXPECT_THROW(ThicknessForTarget(lib, {{1e6, kPhotons}}, g, 0, -1.0), InputError);
    EXPECT_THROW(ThicknessForTarget(lib, {{1e6, kPhotons}}, g, 1, r0 / 10), InputError) << "no layer 2";
    EXPECT_THROW(ThicknessForTarget(lib, {{1e6, kPhotons}}, g, 0, 1e-300), InputError) << "100 cm is not enough";
}

TEST(ShieldThickness, HalfAndTenthValueLayers) {
    const RadphysLibrary& lib = TestLibrary();
    const ValueLayers v = HalfAndTenthValueLayers(lib, {{1e6, 1}}, MaterialOfRow(lib, 82, 11.35));
    const double mu = 11.35 * kLeadMu;
    EXPECT_NEAR(v.narrowHalfCm, std::log(2.0) / mu, 1e-6);
    EXPECT_NEAR(v.narrowTenthCm, std::log(10.0) / mu, 1e-6);
    EXPECT_TRUE(v.withBuildup);
    EXPECT_GT(v.halfCm, v.narrowHalfCm);
    EXPECT_GT(v.tenthCm, v.narrowTenthCm);
    // Broad beam: B(mu t) exp(-mu t) = 1/2 at the half-value layer.
    EXPECT_NEAR(GpBuildup(*FindGpMaterial(82), 1e6, mu * v.halfCm) * std::exp(-mu * v.halfCm), 0.5, 0.005);
}

}  // namespace

namespace {

// Broder's rule, worked by hand from the standard's 1 MeV GP parameters
// (water b 2.103 c 1.441 a -0.089 X 14.22 d 0.0378; lead 1.367 0.811 0.051
// 13.67 -0.0283): B_water(5) = 10.0413, B_lead(5) = 2.44389, B_lead(10) =
// 3.49453, B_water(10) = 26.4353.
//   5 mfp water then 5 mfp lead: B_water(5) + B_lead(10) - B_lead(5) = 11.0920
//   one layer, 5 mfp lead:       B_lead(5) = 2.44389
//   2 then 3 mfp of lead:        telescopes to B_lead(5)
TEST(PointKernel, BroderRuleAgainstHandValues) {
    const RadphysLibrary& lib = TestLibrary();
    Geometry g = VacuumGeometry(Response::kAirKerma);
    g.buildup = {BuildupChoice::kBroder, 0};
    const double waterCm = 5 / kWaterMu, leadCm = 5 / (11.35 * kLeadMu);
    struct Case {
        const char* what;
        std::vector<Layer> layers;
        double b;
    } const cases[] = {
        {"5 mfp water then 5 mfp lead", {LayerOf(154, 1.0, waterCm), LayerOf(82, 11.35, leadCm)}, 11.0920},
        {"5 mfp lead alone", {LayerOf(82, 11.35, leadCm)}, 2.44389},
        {"2 then 3 mfp of lead", {LayerOf(82, 11.35, 0.4 * leadCm), LayerOf(82, 11.35, 0.6 * leadCm)}, 2.44389},
    };
    for (const Case& c : cases) {
        g.layers = c.layers;
        const DoseResult r = PointKernelDose(lib, {{1e6, kPhotons}}, g);
        EXPECT_NEAR(r.lines[0].buildup, c.b, 2e-5 * c.b) << c.what;
        EXPECT_EQ(r.buildupMaterial.rfind("Broder's rule over ", 0), 0u) << r.buildupMaterial;
        EXPECT_DOUBLE_EQ(r.total, r.uncollided * r.lines[0].buildup) << c.what;
    }
    // The order matters: lead then water takes water's growth from 5 to 10 mfp.
    g.layers = {LayerOf(82, 11.35, leadCm), LayerOf(154, 1.0, waterCm)};
    EXPECT_NEAR(PointKernelDose(lib, {{1e6, kPhotons}}, g).lines[0].buildup, 2.44389 + 26.4353 - 10.0413, 1e-3);
}

}  // namespace
