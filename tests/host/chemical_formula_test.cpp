// Chemical formulas and typed materials against mass fractions worked out by
// hand from the IUPAC abridged standard atomic weights (H 1.008, C 12.011,
// N 14.007, O 15.999, S 32.06, K 39.098, Ca 40.078, Fe 55.845, Cu 63.546,
// Pb 207.2): e.g. H2O is 2 x 1.008 / 18.015 = 0.111907 hydrogen.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "chemical_formula.h"
#include "host_error.h"
#include "material_composition.h"

namespace {

using namespace radphys::host;

std::map<int32_t, double> fractions(const std::string& formula) {
    std::map<int32_t, double> out;
    for (const ElementShare& s : FormulaMassFractions(formula)) out[s.z] = s.massFraction;
    return out;
}

struct FormulaCase {
    const char* formula;
    std::map<int32_t, double> expected;  // Z -> mass fraction
};

TEST(ChemicalFormula, MassFractionsMatchTheHandCalculation) {
    const FormulaCase cases[] = {
        {"H2O", {{1, 0.111907}, {8, 0.888093}}},
        {"CaCO3", {{20, 0.400436}, {6, 0.120007}, {8, 0.479558}}},
        {"Ca(OH)2", {{20, 0.540922}, {8, 0.431868}, {1, 0.027209}}},
        {"Pb3O4", {{82, 0.906656}, {8, 0.093344}}},
        // Hydrates: the dot, its ASCII star, and the count before the water.
        {"CuSO4\xC2\xB7" "5H2O", {{29, 0.254513}, {16, 0.128406}, {8, 0.576709}, {1, 0.040372}}},
        {"CuSO4*5H2O", {{29, 0.254513}, {16, 0.128406}, {8, 0.576709}, {1, 0.040372}}},
        {"CaSO4*0.5H2O", {{20, 0.276131}, {16, 0.220888}, {8, 0.496037}, {1, 0.006945}}},
        // Nested brackets, square and round.
        {"K4[Fe(CN)6]", {{19, 0.424580}, {26, 0.151611}, {6, 0.195648}, {7, 0.228161}}},
        {"O2", {{8, 1.0}}},
    };
    for (const FormulaCase& c : cases) {
        const auto got = fractions(c.formula);
        ASSERT_EQ(got.size(), c.expected.size()) << c.formula;
        for (const auto& [z, w] : c.expected) {
            ASSERT_TRUE(got.count(z)) << c.formula << " lacks Z " << z;
            EXPECT_NEAR(got.at(z), w, 2e-6) << c.formula << " Z " << z;
        }
    }
}

TEST(ChemicalFormula, FaultsAreNamed) {
    const std::pair<const char*, const char*> cases[] = {
        {"Xy2", "unknown element 'Xy'"},
        {"Ca(OH2", "'(' is not closed by ')'"},
        {"CaOH)2", "')' closes a bracket that was not opened"},
        {"K4[Fe(CN)6)", "'[' is not closed by ']'"},
        {"", "empty chemical formula"},
        {"H0", "must lie above 0"},
        {"()", "expected an element symbol"},
        {"h2o", "expected an element symbol"},
        {"H2 O", "unexpected ' '"},
        {"CuSO4*", "a formula part is empty"},
    };
    for (const auto& [text, words] : cases) {
        try {
            FormulaMassFractions(text);
            ADD_FAILURE() << "'" << text << "' was accepted";
        } catch (const InputError& e) {
            EXPECT_NE(std::string(e.what()).find(words), std::string::npos) << text << ": " << e.what();
        }
    }
}

TEST(TypedMaterial, EachFormPicksTheReadingItSays) {
    // Case decides: Co is cobalt; CO, an element symbol in capitals, is
    // refused as ambiguous, and carbon monoxide is written C1O1. A NIST short
    // name wins over a formula that happens to spell it (PVC, not P-V-C).
    EXPECT_THROW(ResolveMaterial("CO"), InputError);
    EXPECT_EQ(ResolveMaterial("C1O1").components.size(), 2u);
    EXPECT_EQ(ResolveMaterial("Co").components.at(0).row, 27);
    EXPECT_EQ(ResolveMaterial("PVC").components.at(0).row, 148);
    const ResolvedMaterial water = ResolveMaterial("water");
    EXPECT_EQ(water.components.at(0).row, 154);
    EXPECT_DOUBLE_EQ(water.nominalDensity, 1.0);
    EXPECT_EQ(ResolveMaterial("H2O").nominalDensity, 0.0);  // a formula has no density of its own
    EXPECT_EQ(ResolveMaterial("carbon steel").nominalDensity, 7.82);
}

TEST(TypedMaterial, MixturesAddTheirComponentsByMass) {
    // 60 % water, 40 % H2O-as-formula: hydrogen comes only from the formula part.
    const ResolvedMaterial m = ResolveMaterial("water=0.6, H2O=0.4");
    std::map<int32_t, double> by;
    for (const MaterialComponent& c : m.components) by[c.row] = c.massFraction;
    EXPECT_NEAR(by.at(154), 0.6, 1e-12);
    EXPECT_NEAR(by.at(1), 0.4 * 0.111907, 1e-6);
    EXPECT_NEAR(by.at(8), 0.4 * 0.888093, 1e-6);
    EXPECT_EQ(m.nominalDensity, 0.0);
    const ResolvedMaterial elements = ResolveMaterial("H=0.111898,O=0.888102");
    EXPECT_EQ(elements.components.size(), 2u);
    for (const char* bad : {"water=0.6,concrete=0.3", "water=0.6,", "water=,concrete=1", "water=1.5",
                            "unobtainium=1", "water=0.5,Xy=0.5"}) {
        EXPECT_THROW(ResolveMaterial(bad), InputError) << bad;
    }
}

TEST(TypedMaterial, EngineeringCompositionsAddUpToOne) {
    for (const EngineeringMaterial& e : EngineeringMaterials()) {
        double sum = 0;
        for (const MaterialComponent& c : e.elements) sum += c.massFraction;
        EXPECT_NEAR(sum, 1.0, 1e-12) << e.key;
        EXPECT_GT(e.density, 1.0) << e.key;
    }
}

}  // namespace
