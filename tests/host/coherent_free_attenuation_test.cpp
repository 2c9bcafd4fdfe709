// Attenuation without coherent scattering against the printed values of the
// ANSI/ANS-6.4.3 table (attenuation.csv) at its energies, NIST's edges kept,
// and the two concretes.
#include <gtest/gtest.h>

#include <cmath>

#include "buildup_choice.h"
#include "coherent_free_attenuation.h"
#include "host_library_fixture.h"
#include "material_composition.h"
#include "materials.h"
#include "point_kernel.h"

namespace {

using namespace radphys::host;

ShieldMaterial Named(const char* name) {
    const std::optional<int32_t> row = FindMaterialRow(name);
    EXPECT_TRUE(row.has_value()) << name;
    return MaterialOfRow(TestLibrary(), row.value_or(0), std::nullopt);
}

double NoCoherent(const ShieldMaterial& m, double energyEv) {
    const std::optional<double> mu = CoherentFreeAttenuation(TestLibrary(), m, energyEv);
    EXPECT_TRUE(mu.has_value());
    return mu.value_or(0);
}

TEST(CoherentFreeAttenuation, IsTheStandardsTableAtItsEnergies) {
    // Printed in attenuation.csv (cm2/g).
    struct Case {
        const char* material;
        double energyMeV, mu;
    } const cases[] = {
        {"lead", 1.0, 0.06844},  {"lead", 0.6, 0.1178},   {"lead", 0.08, 2.135},   {"lead", 0.1, 5.355},
        {"iron", 0.1, 0.3425},   {"iron", 1.0, 0.05957},  {"water", 0.6, 0.08943}, {"water", 1.0, 0.07062},
        {"air", 1.0, 0.06349},   {"concrete-ans", 1.0, 0.06368}, {"concrete-ans", 0.08, 0.2001},
        {"concrete-ans", 15.0, 0.02148},  {"hydrogen", 1.0, 0.1262},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(NoCoherent(Named(c.material), c.energyMeV * 1e6), c.mu, 1e-9 * c.mu)
            << c.material << " at " << c.energyMeV << " MeV";
    }
}

TEST(CoherentFreeAttenuation, KeepsNistsEdgesWhereNistPutsThem) {
    // Lead's K edge, 88.0045 keV. The coherent part is interpolated log-log
    // between 80 keV (NIST 2.419 - standard 2.135 = 0.284) and 100 keV
    // (5.549 - 5.355 = 0.194): at 88.0045 keV 0.284 (0.194/0.284)^f with
    // f = ln(88.0045/80)/ln(100/80) = 0.42714, which is 0.24131. Subtracted from
    // NIST's 1.910 just below the edge and 7.683 just above it:
    const ShieldMaterial lead = Named("lead");
    EXPECT_NEAR(NoCoherent(lead, 88004.5), 1.910 - 0.24131, 1e-4);
    EXPECT_NEAR(NoCoherent(lead, 88005.0), 7.683 - 0.24131, 2e-3);  // 0.5 eV above the edge
    // The edge is where NIST has it: a jump of NIST's size, not a slope
    // between the table's 80 and 100 keV.
    EXPECT_GT(NoCoherent(lead, 88005.0) / NoCoherent(lead, 88004.5), 4.4);
}

TEST(CoherentFreeAttenuation, StaysBelowNistAndCloseToItEverywhere) {
    // Coherent scattering is a part of mu: never negative, and for no element,
    // compound or energy anywhere near half of it (the floor the code keeps).
    const RadphysLibrary& lib = TestLibrary();
    for (const MaterialRow& r : MaterialRows()) {
        const ShieldMaterial m = MaterialOfRow(lib, r.row, 1.0);
        for (double e = 1000; e <= 2e7; e *= 1.07) {
            const std::optional<double> all = MassAttenuation(lib, m, e);
            if (!all) continue;
            const double free = NoCoherent(m, e);
            EXPECT_LE(free, *all * (1 + 1e-12)) << r.key << " at " << e << " eV";
            EXPECT_GT(free, 0.75 * *all) << r.key << " at " << e << " eV";
        }
    }
}

TEST(CoherentFreeAttenuation, FormulasAndMixturesTakeTheirElementsValues) {
    // H2O by its elements against the standard's water (0.07062 at 1 MeV,
    // 0.1786 at 80 keV): the mixture rule within the table's rounding.
    const RadphysLibrary& lib = TestLibrary();
    const ResolvedMaterial h2o = ResolveMaterial("H2O");
    const ShieldMaterial m = MixtureOf(lib, h2o.components, 1.0);
    EXPECT_NEAR(NoCoherent(m, 1e6), 0.07062, 0.002 * 0.07062);
    EXPECT_NEAR(NoCoherent(m, 8e4), 0.1786, 0.005 * 0.1786);
    // A compound row: NIST's row less its elements' coherent parts, so NIST's
    // polyethylene (C2H4) without coherent scattering matches C2H4 typed.
    const ShieldMaterial pe = Named("polyethylene");
    const ShieldMaterial typed = MixtureOf(lib, ResolveMaterial("C2H4").components, 1.0);
    EXPECT_NEAR(NoCoherent(pe, 6.62e5), NoCoherent(typed, 6.62e5), 0.002 * NoCoherent(pe, 6.62e5));
}

TEST(Concretes, TwoNamedOnesAndPlainConcreteIsTheStandards) {
    const RadphysLibrary& lib = TestLibrary();
    EXPECT_EQ(FindMaterialRow("concrete"), std::optional<int32_t>(kConcreteAnsRow));
    EXPECT_EQ(FindMaterialRow("concrete-ans"), std::optional<int32_t>(kConcreteAnsRow));
    EXPECT_EQ(FindMaterialRow("Concrete ANS"), std::optional<int32_t>(kConcreteAnsRow));
    EXPECT_EQ(FindMaterialRow("concrete-nist"), std::optional<int32_t>(kConcreteNistRow));
    const ShieldMaterial ans = Named("concrete");
    EXPECT_EQ(ans.name, "concrete-ans");
    EXPECT_EQ(ans.density, 2.3);
    EXPECT_EQ(Named("concrete-nist").name, "concrete-nist");
    // The standard's concrete gets the standard's concrete build-up factors,
    // not an equivalent-Z interpolation of its elements.
    std::string how;
    EXPECT_EQ(&GpParametersFor(lib, ans, &how), FindGpMaterial(kConcreteNistRow));
    EXPECT_EQ(how, "GP data of concrete");
    // Its composition sums to one, and its NIST mu/rho lies 1 to 3 % below
    // NIST's concrete at 1.25 MeV (0.05807), as the two tables say.
    double sum = 0;
    for (const MaterialComponent& c : ConcreteAnsComposition()) sum += c.massFraction;
    EXPECT_NEAR(sum, 1.0, 1e-9);
    EXPECT_GT(*MassAttenuation(lib, ans, 1.25e6), 0.97 * 0.05807);
    EXPECT_LT(*MassAttenuation(lib, ans, 1.25e6), 0.99 * 0.05807);
    // In a mixture it enters by its elements.
    const ShieldMaterial half = MixtureOf(lib, {{kConcreteAnsRow, 0.5}, {154, 0.5}}, 1.6);
    EXPECT_NEAR(NoCoherent(half, 1e6), 0.5 * 0.06368 + 0.5 * 0.07062, 0.002 * 0.067);
}

TEST(Concretes, EveryDoseNamesTheConcreteItUsed) {
    // Co-60's 1.25 MeV behind 100 cm: the standard's concrete (mu/rho 2 %
    // lower) lets more through than NIST's, and each result says which.
    const RadphysLibrary& lib = TestLibrary();
    Geometry g;
    g.distanceCm = 100;
    g.vacuum = true;
    const std::vector<PhotonLine> line = {{1.25e6, 1e9}};
    g.layers = {{Named("concrete"), 100}};
    const DoseResult ans = PointKernelDose(lib, line, g);
    g.layers = {{Named("concrete-nist"), 100}};
    const DoseResult nist = PointKernelDose(lib, line, g);
    EXPECT_EQ(ans.buildupMaterial, "concrete-ans");
    EXPECT_EQ(nist.buildupMaterial, "concrete-nist");
    EXPECT_GT(ans.total, nist.total);
    g.buildup = {BuildupChoice::kMaterial, kConcreteAnsRow};
    EXPECT_EQ(PointKernelDose(lib, line, g).buildupMaterial, "concrete-ans");
}

}  // namespace
