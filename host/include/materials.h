// Names of the library's coefficient rows as people write them: elements by
// symbol or name ("Pb", "lead", rows 1..92), compounds and mixtures by the
// short name of their NIST table ("water", "concrete", rows 120..154), or
// the row number itself. The one table of material names for every host.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace radphys::host {

struct MaterialRow {
    int32_t row;
    std::string key;          // what to type: "Pb", "water"
    std::string description;  // "lead", "liquid water (H2O)"
    double density;           // g/cm^3, the NIST table's nominal value for a
                              // compound or mixture; 0 for an element here
};

// Every named row in row order: elements 1..92, then compounds 120..154,
// then the hosts' own row 200, the ordinary concrete of ANSI/ANS-6.4.3
// ("concrete-ans", also plain "concrete"; NIST's is "concrete-nist").
const std::vector<MaterialRow>& MaterialRows();

// The row named by `text` (case-insensitive; '-', '_' and spaces forgiven
// between letters, or a letter and a digit: see name_separators.h), or
// nullopt. A number is taken as a row number as it stands (digits only:
// "-1", "8-2" and "1_2_0" are no rows); the library decides whether that
// row holds data.
std::optional<int32_t> FindMaterialRow(const std::string& text);

// "lead (Pb, row 82)", "ordinary concrete (concrete, row 132)", "row 100".
std::string DescribeMaterialRow(int32_t row);

}  // namespace radphys::host
