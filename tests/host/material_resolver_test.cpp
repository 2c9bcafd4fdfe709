// One reader of materials for every entry point: what `dose --layer` takes,
// a model file and Python take too (steels, formulas, mixtures), and the
// texts that are not what they seem are refused with the name meant.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "host_c_api.h"
#include "host_c_api_materials.h"
#include "host_error.h"
#include "host_library_fixture.h"
#include "material_composition.h"
#include "material_resolver.h"
#include "material_suggestions.h"
#include "model_file.h"

namespace {

using namespace radphys::host;

double share(const ShieldMaterial& m, int32_t row) {
    for (const MaterialComponent& c : m.components)
        if (c.row == row) return c.massFraction;
    return 0;
}

// Each material once through the resolver and once as a shield of a model
// file: the same components and density either way.
TEST(MaterialResolver, ModelFilesTakeEveryMaterialTheCommandTakes) {
    const RadphysLibrary& lib = TestLibrary();
    struct Case {
        std::string text;
        std::string density;  // "" for the nominal one
        double expectedDensity;
        int32_t row;          // a component to check
        double fraction;      // its mass fraction, worked out by hand
    } cases[] = {
        // Carbon steel: C 0.005, Fe 0.995 by mass at 7.82 g/cm3 (PNNL-15870).
        {"steel", "", 7.82, 26, 0.995},
        {"carbon-steel", "", 7.82, 6, 0.005},
        // Type 304: Cr 0.19 of a composition adding up to 1.0000.
        {"ss304", "", 8.00, 24, 0.19},
        // H2O: 2 x 1.008 / (2 x 1.008 + 15.999) = 0.111907 hydrogen.
        {"H2O", "1.0", 1.0, 1, 0.111907},
        // A mixture keeps the water row (154) at its share of the mass.
        {"water=0.6,Pb=0.4", "3.2", 3.2, 154, 0.6},
        {"lead", "", 11.35, 82, 1.0},
    };
    for (const Case& c : cases) {
        const std::optional<double> density =
            c.density.empty() ? std::nullopt : std::optional<double>(std::stod(c.density));
        const ShieldMaterial direct = ResolveShieldMaterial(lib, c.text, density, "layer").material;
        EXPECT_NEAR(direct.density, c.expectedDensity, 1e-12) << c.text;
        EXPECT_NEAR(share(direct, c.row), c.fraction, 2e-5) << c.text;

        const std::string model = "sources:\n  - {shape: point, photons: [[1, 1e6]]}\n"
                                  "shields:\n  - {shape: slab, axis: x, from: 10, to: 20, material: \"" + c.text +
                                  "\"" + (c.density.empty() ? "" : ", density: " + c.density) +
                                  "}\ndetectors: [[50, 0, 0]]\n";
        const VolumeModel m = ParseModel(lib, model, "m.yaml");
        ASSERT_EQ(m.shields.size(), 1u) << c.text;
        EXPECT_EQ(m.shields[0].material.density, direct.density) << c.text;
        ASSERT_EQ(m.shields[0].material.components.size(), direct.components.size()) << c.text;
        for (size_t k = 0; k < direct.components.size(); ++k) {
            EXPECT_EQ(m.shields[0].material.components[k].row, direct.components[k].row) << c.text;
            EXPECT_EQ(m.shields[0].material.components[k].massFraction, direct.components[k].massFraction) << c.text;
        }
    }
}

// The traps: one row per text a person types, and what the refusal must say.
TEST(MaterialResolver, TextsThatAreNotWhatTheySeemAreRefusedWithTheNameMeant) {
    const RadphysLibrary& lib = TestLibrary();
    struct Case {
        std::string text, expected;
    } cases[] = {
        // Phosphorus boride (0.0741 cm2/g at 662 keV) instead of lead (0.111).
        {"PB", "PB: did you mean Pb (lead)?"},
        {"PB", "write P1B1"},
        {"CU", "did you mean Cu (copper)?"},   // not uranium carbide
        {"CO", "did you mean Co (cobalt)?"},   // carbon monoxide is C1O1
        {"SN", "did you mean Sn (tin)?"},
        {"Portland", "did you mean concrete?"},
        {"leed", "did you mean lead"},
        {"stainles-steel", "did you mean stainless-steel"},
        {"concret", "did you mean concrete"},
        {"H2O", "formula H2O (by mass: H 0.1119, O 0.8881) has no density of its own"},
        {"water=0.5,concrete=0.4", "add up to 0.9"},
    };
    for (const Case& c : cases) {
        try {
            ResolveShieldMaterial(lib, c.text, std::nullopt, "--layer 1");
            ADD_FAILURE() << c.text << " accepted";
        } catch (const InputError& e) {
            const std::string message = e.what();
            EXPECT_EQ(message.rfind("--layer 1: ", 0), 0u) << message;
            EXPECT_NE(message.find(c.expected), std::string::npos) << c.text << ": " << message;
        }
    }
    // The right case and the explicit compound are read as written.
    EXPECT_EQ(ResolveMaterial("Pb").components.at(0).row, 82);
    EXPECT_EQ(ResolveMaterial("pb").components.at(0).row, 82);
    EXPECT_EQ(ResolveMaterial("P1B1").components.size(), 2u);
    EXPECT_EQ(ResolveMaterial("CO2").components.size(), 2u);
    // Nothing close: no made-up suggestion.
    EXPECT_TRUE(NearestMaterialNames("xqzzyv").empty());
}

// A model file names the material it refuses at its line, with the nearest
// names, instead of pointing at a list that holds the name.
TEST(MaterialResolver, ModelFileRefusalsNameTheLineAndTheNearestMaterial) {
    const RadphysLibrary& lib = TestLibrary();
    const std::string head = "sources:\n  - {shape: point, photons: [[1, 1e6]]}\n";
    struct Case {
        std::string text, expected;
    } cases[] = {
        {head + "shields:\n  - {shape: slab, axis: x, from: 10, to: 20, material: Portland}\ndetectors: [[50, 0, 0]]\n",
         "m.yaml:4: shield 1: "},
        {head + "shields:\n  - {shape: slab, axis: x, from: 10, to: 20, material: PB}\ndetectors: [[50, 0, 0]]\n",
         "m.yaml:4: shield 1: PB: did you mean Pb (lead)?"},
        {head + "shields:\n  - {shape: slab, axis: x, from: 10, to: 20, material: CaCO3}\ndetectors: [[50, 0, 0]]\n",
         "m.yaml:4: shield 1: formula CaCO3"},
        {head + "medium: leed\ndetectors: [[50, 0, 0]]\n", "m.yaml:3: medium: unknown material 'leed'; did you mean lead?"},
    };
    for (const Case& c : cases) {
        try {
            ParseModel(lib, c.text, "m.yaml");
            ADD_FAILURE() << c.text << " accepted";
        } catch (const InputError& e) {
            const std::string message = e.what();
            EXPECT_EQ(message.rfind(c.expected, 0), 0u) << message;
        }
    }
    // A build-up material may be any material; a steel takes GP parameters by
    // its equivalent atomic number.
    const VolumeModel m = ParseModel(lib, head + "buildup: ss304\ndetectors: [[50, 0, 0]]\n", "m.yaml");
    EXPECT_EQ(m.buildup.kind, BuildupChoice::kMaterial);
    EXPECT_GT(m.buildupMaterial.components.size(), 1u);
}

// Python reads layers and media through the C interface: the same reader,
// the nominal density when 0 is passed, the refusal in the message.
TEST(MaterialResolver, TheCInterfaceGivesPythonTheSameReading) {
    char message[512] = "";
    ASSERT_EQ(rphost_bind_library(RADPHYS_SHARED_LIBRARY, message, sizeof message), RPHOST_OK) << message;
    int32_t rows[8] = {};
    double fractions[8] = {};
    int32_t count = 0;
    double density = 0;
    char name[64] = "", reading[256] = "";
    ASSERT_EQ(rphost_shield_material("steel", 0, rows, fractions, 8, &count, &density, name, sizeof name, reading,
                                     sizeof reading, message, sizeof message),
              2)
        << message;
    EXPECT_EQ(density, 7.82);
    EXPECT_EQ(rows[1], 26);
    EXPECT_NEAR(fractions[1], 0.995, 1e-12);
    EXPECT_EQ(std::string(name), "steel");
    ASSERT_EQ(rphost_shield_material("H2O", 0.998, rows, fractions, 8, &count, &density, name, sizeof name, reading,
                                     sizeof reading, message, sizeof message),
              2);
    EXPECT_EQ(density, 0.998);
    EXPECT_NE(std::string(reading).find("formula H2O"), std::string::npos) << reading;
    EXPECT_EQ(rphost_shield_material("PB", 0, rows, fractions, 8, &count, &density, name, sizeof name, reading,
                                     sizeof reading, message, sizeof message),
              RPHOST_BAD_INPUT);
    EXPECT_NE(std::string(message).find("did you mean Pb (lead)?"), std::string::npos) << message;
    EXPECT_EQ(rphost_shield_material("ss304", 0, rows, fractions, 2, &count, &density, name, sizeof name, reading,
                                     sizeof reading, message, sizeof message),
              RPHOST_SMALL_BUFFER);
    EXPECT_EQ(count, 8);
}

}  // namespace
