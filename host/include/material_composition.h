// A material as a person types it, resolved into coefficient rows and mass
// fractions: a named row ("lead", "Pb", "water", "concrete"), an engineering
// material with a cited composition ("carbon-steel", "stainless-steel",
// "soil"), a chemical formula ("H2O", "Ca(OH)2", "CuSO4*5H2O"), or a
// mixture by mass of any of these ("water=0.6,concrete=0.4",
// "H=0.1,O=0.9"). The one reader of materials for the command and Python.
//
// Which reading wins, in order: a compound or mixture row of the NIST
// tables by its short name ("pvc", "b100"), an engineering material, a
// formula of two or more elements written with case ("CO" is carbon
// monoxide, "Co" cobalt), an element by symbol, name or row, and last a
// one-element formula ("O2"). The description says which reading was taken.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace radphys::host {

// How far the mass fractions of a typed mixture may add up from 1.
inline constexpr double kMixtureFractionTolerance = 1e-3;

struct MaterialComponent {
    int32_t row = 0;            // coefficient row: element Z 1..92 or compound 120..154
    double massFraction = 1.0;  // the components' fractions add up to 1
};

struct ResolvedMaterial {
    std::string description;                    // what was understood, for output
    std::vector<MaterialComponent> components;  // at least one
    double nominalDensity = 0;                  // g/cm3; 0 when there is none (formula, mixture)
    int32_t hostRow = 0;  // the hosts' own row when the name is one (concrete-ans: its
                          // components are its elements; MaterialOfRow(hostRow) gives
                          // the material with its own mu/rho and build-up), else 0
};

// Throws InputError with the accepted forms when `text` is none of them.
ResolvedMaterial ResolveMaterial(const std::string& text);

struct EngineeringMaterial {
    const char* key;          // what to type
    const char* alias;        // another spelling, or ""
    const char* description;  // with the source of the composition
    double density;           // nominal, g/cm3
    std::vector<MaterialComponent> elements;
};

// The engineering materials, in the order listed by `radphys mu --list`.
const std::vector<EngineeringMaterial>& EngineeringMaterials();

}  // namespace radphys::host
