// Chemical formulas as people type them -- "H2O", "CaCO3", "Ca(OH)2",
// "Pb3O4", hydrates "CuSO4·5H2O" or "CuSO4*5H2O" -- read into the mass
// fraction of each element, from the standard atomic weights.
//
// Grammar (symbols are case-sensitive: "Co" is cobalt, "CO" carbon monoxide):
//   formula  := part { ("·" | "*") [count] part }         hydrate / adduct parts
//   part     := group { group }
//   group    := element [count] | "(" part ")" [count] | "[" part "]" [count]
//   element  := uppercase letter [lowercase letter]       Z 1..92
//   count    := digits [ "." digits ]                      above 0; 1 when absent
// Spaces are not allowed inside a formula; "." is a decimal point, never a
// hydrate dot ("CuSO4.5H2O" would be ambiguous: write CuSO4*5H2O).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace radphys::host {

// Elements the coefficient tables cover (rows 1..92).
inline constexpr int32_t kFormulaMaxZ = 92;

// Standard atomic weight of element z (1..92) in g/mol: the IUPAC/CIAAW
// abridged values (2021), the conventional value for elements given as an
// interval (H 1.008, C 12.011, ...), and the mass number of the longest-lived
// isotope for elements with no standard weight (Tc 98, Pm 145, Po 209, At
// 210, Rn 222, Fr 223, Ra 226, Ac 227). 0 outside 1..92.
double StandardAtomicWeight(int32_t z);

// The element of a symbol written exactly ("Pb"), or 0.
int32_t ElementOfSymbol(const std::string& symbol);

struct ElementShare {
    int32_t z;
    double massFraction;  // of the whole formula; the shares add up to 1
};

// The mass fractions of the elements of `formula`, in order of Z. Throws
// InputError naming the fault: an unknown element symbol, an unbalanced
// bracket, a count that is not a positive number, an empty formula.
std::vector<ElementShare> FormulaMassFractions(const std::string& formula);

// True when `text` reads as a formula of two or more elements, or one with
// brackets or a hydrate part ("H2O", "Ca(OH)2"; not "Pb", "O2" or "lead").
bool IsCompoundFormula(const std::string& text);

}  // namespace radphys::host
