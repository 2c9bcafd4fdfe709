// First, second and equilibrium value layers: each the thickness it says,
// in closed form where there is one, and ordered as the physics orders them.
#include <gtest/gtest.h>

#include <cmath>

#include "buildup_gp.h"
#include "host_library_fixture.h"
#include "material_resolver.h"
#include "photon_source.h"
#include "point_kernel.h"
#include "shield_thickness.h"

namespace {

using namespace radphys::host;

// mu/rho of lead at 1 MeV without coherent scattering, cm2/g: the
// ANSI/ANS-6.4.3 attenuation table's value, the depth scale of its build-up
// factors (NIST's total, 0.07102, includes Rayleigh scattering).
constexpr double kLeadMu1MeV = 0.06844;

TEST(ValueLayers, OneLineNarrowBeamGivesTheSameLayerAtEveryDepth) {
    const RadphysLibrary& lib = TestLibrary();
    const ShieldMaterial lead = MaterialOfRow(lib, 82, 11.35);
    const double mu = 11.35 * kLeadMu1MeV;
    // Uncollided: exp(-mu t) = T, so t(10^-k) = k ln 10 / mu at any k.
    for (double k : {1.0, 2.0, 7.0})
        EXPECT_NEAR(ThicknessForTransmission(lib, {{1e6, 1}}, lead, Response::kTissue, std::pow(10.0, -k), false),
                    k * std::log(10.0) / mu, 1e-6)
            << k;
    // With build-up, B(mu t) exp(-mu t) = T at each thickness.
    const ValueLayers v = HalfAndTenthValueLayers(lib, {{1e6, 1}}, lead, Response::kTissue);
    const GpMaterial& gp = *FindGpMaterial(82);
    EXPECT_NEAR(GpBuildup(gp, 1e6, mu * (v.tenthCm + v.secondTenthCm)) * std::exp(-mu * (v.tenthCm + v.secondTenthCm)),
                0.01, 0.01 * 0.01);
    const double deep = ThicknessForTransmission(lib, {{1e6, 1}}, lead, Response::kTissue, kDeepTransmission, true);
    EXPECT_NEAR(GpBuildup(gp, 1e6, mu * (deep + v.deepTenthCm)) * std::exp(-mu * (deep + v.deepTenthCm)),
                0.1 * kDeepTransmission, 0.01 * 0.1 * kDeepTransmission);
    // Build-up only lengthens a value layer; never below the narrow beam.
    for (double layer : {v.tenthCm, v.secondTenthCm, v.deepTenthCm}) EXPECT_GT(layer, v.narrowTenthCm);
}

// Ir-192 in lead: the spectrum hardens, so ten first TVLs are not enough.
// 10^-3.4 takes about 5 cm, not 3.4 TVL1 = 3.8 cm; TVL1 + 2.4 TVLe is on the
// thick side.
TEST(ValueLayers, AHardeningSpectrumNeedsMoreThanTheFirstLayerTimesItsCount) {
    const RadphysLibrary& lib = TestLibrary();
    const PhotonSource source = CollectPhotonSource(lib, {{{77, 192, 0}, 1e9}}, {}, true);
    const ShieldMaterial lead = MaterialOfRow(lib, 82, 11.35);
    const ValueLayers v = HalfAndTenthValueLayers(lib, source.lines, lead, Response::kTissue);
    EXPECT_NEAR(v.tenthCm, 1.05, 0.1);  // the figure tables give (1.0 to 1.2 cm)
    EXPECT_LT(v.tenthCm, v.secondTenthCm);
    EXPECT_LT(v.secondTenthCm, v.deepTenthCm);
    EXPECT_LT(v.halfCm, v.secondHalfCm);
    const double needed =
        ThicknessForTransmission(lib, source.lines, lead, Response::kTissue, std::pow(10.0, -3.4), true);
    EXPECT_NEAR(needed, 5.0, 0.25);
    EXPECT_GT(needed, 3.4 * v.tenthCm);
    EXPECT_LT(needed, v.tenthCm + 2.4 * v.deepTenthCm);
    // The second TVL is what the first leaves to the hundredth.
    EXPECT_NEAR(v.tenthCm + v.secondTenthCm,
                ThicknessForTransmission(lib, source.lines, lead, Response::kTissue, 0.01, true), 1e-9);
}

// A mixture or a steel takes build-up by its equivalent Z, never the
// narrow beam in silence.
TEST(ValueLayers, AMaterialWithoutGpDataStillCountsItsScatter) {
    const RadphysLibrary& lib = TestLibrary();
    const ShieldMaterial steel = ResolveShieldMaterial(lib, "stainless-steel", std::nullopt, "").material;
    const ValueLayers v = HalfAndTenthValueLayers(lib, {{1e6, 1}}, steel);
    EXPECT_TRUE(v.withBuildup);
    EXPECT_GT(v.halfCm, 1.2 * v.narrowHalfCm);
}

}  // namespace
