// The hosts' rule for numbers and names, through the host library's C
// interface as Python drives it: each case once handed out an infinity, an
// error code or a number read from another number.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>

#include "host_c_api.h"
#include "host_c_api_shielding.h"
#include "materials.h"
#include "name_separators.h"
#include "nuclide_names.h"

namespace {

using namespace radphys::host;

// Quiet NaN and both signs of infinity are the values fed to every floating argument in
// NonFiniteArgumentsAreRefusedWhereTheyComeIn.
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// A bare number, even padded with spaces or leading zeros, reads as the row it names, so "82"
// lands on the same row as "lead". Separators are accepted only between words: around or inside
// digits, doubled, leading or trailing, they make the text unreadable and give nullopt.
TEST(MaterialNames, ANumberIsARowAsItStandsAndSeparatorsNeverJoinNumbers) {
    const struct {
        const char* text;
        std::optional<int32_t> row;
    } cases[] = {
        {"82", 82},          {" 82 ", 82},        {"082", 82},            {"lead", 82},
        {"Pb", 82},          {"lead glass", 136}, {"Lead_Glass", 136},    {"lead-glass", 136},
        {"a-150", 120},      {"A150", 120},       {"tissue 4", 152},      {"dry-air", 122},
        // Once hydrogen, lead, row 120 and row 3838.
        {"-1", std::nullopt}, {"8-2", std::nullopt}, {"1_2_0", std::nullopt}, {"-38-38", std::nullopt},
        {"+82", std::nullopt}, {"8 2", std::nullopt}, {"-lead", std::nullopt}, {"lead-", std::nullopt},
        {"", std::nullopt},   {"a1-50", std::nullopt}, {"lead--glass", std::nullopt},
    };
    for (const auto& c : cases) {
        // The quotes around the text show which case failed, including the empty and space-padded
        // ones.
        EXPECT_EQ(FindMaterialRow(c.text), c.row) << "'" << c.text << "'";
    }
}

// Symbol and mass number may come in either order, with case ignored and one separator (hyphen,
// space or underscore, possibly spaced) between them; m or m2 sets the isomer index. A separator
// inside the number, a doubled or dangling one, or a zero mass number leaves the name unread.
TEST(NuclideNames, SeparatorsAreForgivenBetweenSymbolAndNumberOnly) {
    const struct {
        const char* text;
        bool reads;
        NuclideIdentity id;
    } cases[] = {
        {"Cs-137", true, {55, 137, 0}}, {"cs137", true, {55, 137, 0}},   {"Cs 137", true, {55, 137, 0}},
        {"Cs - 137", true, {55, 137, 0}}, {"Ba-137m", true, {56, 137, 1}}, {"Tc99m", true, {43, 99, 1}},
        {"Tc-99 m", true, {43, 99, 1}}, {"137-Cs", true, {55, 137, 0}},  {"Hf_178m2", true, {72, 178, 2}},
        {"Cs-1 37", false, {}},          {"Cs-13-7", false, {}},          {"-137Cs", false, {}},
        {"1-37Cs", false, {}},           {"Co--60", false, {}},           {"Cs-137-", false, {}},
        // Found by the host fuzz target: once read as (39, 0, 0).
        {"y00000", false, {}},           {"Co-0", false, {}},
    };
    for (const auto& c : cases) {
        const std::optional<NuclideIdentity> id = ParseNuclideName(c.text);
        // ASSERT ends the test at the first case read wrongly; the fields are compared only for
        // names that read, since refused cases carry an empty identity.
        ASSERT_EQ(id.has_value(), c.reads) << "'" << c.text << "'";
        if (id) {
            EXPECT_EQ(id->z, c.id.z) << c.text;
            EXPECT_EQ(id->a, c.id.a) << c.text;
            EXPECT_EQ(id->i, c.id.i) << c.text;
        }
    }
}

// The suite binds the shared library once through the C entry point. Each test owns a 256-byte
// message buffer that the C functions fill on failure.
class HostCApi : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        char message[256] = "";
        ASSERT_EQ(rphost_bind_library(RADPHYS_SHARED_LIBRARY, message, sizeof message), RPHOST_OK) << message;
    }
    char message[256] = "";
};

// Every setter accepts each case, so the refusal must come from the run itself. It comes when an
// intermediate value leaves the double range: fluence at a vanishing distance, a summed source, or
// an attenuation counted in mean free paths.
TEST_F(HostCApi, OverflowingAndNonFiniteSetUpsAreRefusedWithAMessage) {
    struct Line {
        double energyEv, photons;
    };
    const struct {
        const char* what;
        Line lines[2];
        int lineCount;
        double distanceCm;
        int32_t mediumRow;
        double mediumDensity;
        double layerDensity;  // < 0: no layer
    } cases[] = {
        {"1 MeV at 1e-300 cm in vacuum", {{1e6, 1}}, 1, 1e-300, 0, 0, -1},
        {"1e308 photons/s at 1 mm", {{1e6, 1e308}}, 1, 0.1, 122, 0, -1},
        {"two lines of 1e308 photons/s", {{1e6, 1e308}, {1e6, 1e308}}, 2, 100, 122, 0, -1},
        // 10 keV: mu/rho of lead is about 130 cm2/g, so 1e308 g/cm3 over 1 cm
        // is beyond the range of doubles in mean free paths.
        {"lead at 1e308 g/cm3", {{1e4, 1}}, 1, 100, 122, 0, 1e308},
        {"air at 1e308 g/cm3", {{1e6, 1}}, 1, 100, 122, 1e308, -1},
    };
    const int32_t lead = 82;
    const double whole = 1.0;
    for (const auto& c : cases) {
        // The reset comes first so that lines and layers from the previous case do not pile into
        // this one.
        ASSERT_EQ(rphost_dose_reset(message, sizeof message), RPHOST_OK);
        for (int k = 0; k < c.lineCount; ++k) {
            ASSERT_EQ(rphost_dose_add_line(c.lines[k].energyEv, c.lines[k].photons, message, sizeof message),
                      RPHOST_OK);
        }
        // A negative layerDensity means no layer. Otherwise one layer is added: a single
        // component, row 82, with weight 1, at the case's density and thickness 1.0.
        if (c.layerDensity > 0) {
            ASSERT_EQ(rphost_dose_add_layer(&lead, &whole, 1, c.layerDensity, 1.0, message, sizeof message),
                      RPHOST_OK);
        }
        // Row 122 is dry air in the name table above; the air case raises its density instead of
        // adding a layer.
        ASSERT_EQ(rphost_dose_geometry(c.distanceCm, c.mediumRow, c.mediumDensity, RPHOST_BUILDUP_AUTO,
                                       RPHOST_RESPONSE_TISSUE, 1, message, sizeof message),
                  RPHOST_OK);
        // Clearing the message makes the search below see only what the run wrote.
        message[0] = '\0';
        EXPECT_EQ(rphost_dose_run(message, sizeof message), RPHOST_BAD_INPUT) << c.what;
        EXPECT_NE(std::string(message).find("leaves the range of numbers"), std::string::npos)
            << c.what << ": " << message;
    }
}

// Each bad value must be refused by the call that receives it, returning RPHOST_BAD_INPUT at once
// rather than surfacing later in a run.
TEST_F(HostCApi, NonFiniteArgumentsAreRefusedWhereTheyComeIn) {
    const int32_t lead = 82;
    const double whole = 1.0;
    for (double bad : {kNaN, kInf, -kInf}) {
        EXPECT_EQ(rphost_dose_add_line(bad, 1.0, message, sizeof message), RPHOST_BAD_INPUT);
        EXPECT_EQ(rphost_dose_add_line(1e6, bad, message, sizeof message), RPHOST_BAD_INPUT);
        EXPECT_EQ(rphost_dose_add_nuclide(27, 60, 0, bad, message, sizeof message), RPHOST_BAD_INPUT);
        // A NaN density once fell through to the nominal density.
        EXPECT_EQ(rphost_dose_add_layer(&lead, &whole, 1, bad, 1.0, message, sizeof message), RPHOST_BAD_INPUT);
        EXPECT_EQ(rphost_dose_add_layer(&lead, &whole, 1, 11.35, bad, message, sizeof message), RPHOST_BAD_INPUT);
        EXPECT_EQ(rphost_dose_geometry(bad, 122, 0, RPHOST_BUILDUP_AUTO, 0, 1, message, sizeof message),
                  RPHOST_BAD_INPUT);
        EXPECT_EQ(rphost_dose_geometry(100, 122, bad, RPHOST_BUILDUP_AUTO, 0, 1, message, sizeof message),
                  RPHOST_BAD_INPUT);
        // grams, factor and gp are only destinations; these calls are expected to return before
        // writing them.
        double grams = 0;
        EXPECT_EQ(rphost_grams_of_amount(27, 60, 0, bad, 1, "amount", &grams, message, sizeof message),
                  RPHOST_BAD_INPUT);
        double factor = 0, gp = 0;
        EXPECT_EQ(rphost_buildup_factor(82, bad, 1.0, &factor, &gp, message, sizeof message), RPHOST_BAD_INPUT);
        EXPECT_EQ(rphost_buildup_factor(82, 1e6, bad, &factor, &gp, message, sizeof message), RPHOST_BAD_INPUT);
    }
}

TEST_F(HostCApi, InventorySharesSurviveATotalBeyondTheRangeOfDoubles) {
    // Two members of 1e308 Bq: the total overflows, but each share is 1/2.
    // Each member's 1332.5 keV line (99.98 % per decay of Co-60) counts with
    // a share of 1/2 (once 0 each: the share was 1e308/inf).
    const int32_t z[] = {27, 27}, a[] = {60, 60}, i[] = {0, 0};
    const double bq[] = {1e308, 1e308};
    double energies[64], yields[64];
    int32_t count = 0;
    // The return value is the number of merged lines written, or a negative code; count is a
    // separate out-parameter.
    const int32_t n =
        rphost_inventory_spectrum(z, a, i, bq, 2, 1, energies, yields, 64, &count, message, sizeof message);
    ASSERT_GT(n, 0) << message;
    double yield1332 = 0;
    // A 1 keV window picks the Co-60 line without depending on its exact tabulated energy.
    for (int32_t k = 0; k < n; ++k)
        if (std::fabs(energies[k] - 1.3325e6) < 1e3) yield1332 = yields[k];
    EXPECT_NEAR(yield1332, 0.9998, 1e-3);  // both members' halves merged: 99.98 % per decay
    // One NaN activity refuses the whole inventory, even though the other member is valid.
    const double nan[] = {kNaN, 1.0};
    EXPECT_EQ(rphost_inventory_spectrum(z, a, i, nan, 2, 1, energies, yields, 64, &count, message, sizeof message),
              RPHOST_BAD_INPUT);
}

}  // namespace
