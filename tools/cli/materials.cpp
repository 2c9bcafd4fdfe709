/*
 * This code maps what a user types for a material to a numeric row: elements 1 to 92 by name,
 * alias or symbol, compounds at rows 120 to 154 by key or alias, or a bare digit string.
 * MaterialRows builds, once, a list of every known row with its key and description, and
 * DescribeMaterialRow searches that list. FindMaterialRow tries its sources in a fixed order
 * (compounds, element names, element aliases, element symbols, digits), and the first hit wins.
 */
#include "materials.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>

#include "nuclide_names.h"

namespace {

// Element rows are their atomic numbers, so this is also the highest Z that has a name here.
constexpr int32_t kLastElementRow = 92;

// Entry 0 is empty, so the index equals Z. The array therefore needs kLastElementRow + 1 slots.
const char* const kElementNames[kLastElementRow + 1] = {
    "",          "hydrogen",   "helium",     "lithium",      "beryllium", "boron",      "carbon",
    "nitrogen",  "oxygen",     "fluorine",   "neon",         "sodium",    "magnesium",  "aluminium",
    "silicon",   "phosphorus", "sulfur",     "chlorine",     "argon",     "potassium",  "calcium",
    "scandium",  "titanium",   "vanadium",   "chromium",     "manganese", "iron",       "cobalt",
    "nickel",    "copper",     "zinc",       "gallium",      "germanium", "arsenic",    "selenium",
    "bromine",   "krypton",    "rubidium",   "strontium",    "yttrium",   "zirconium",  "niobium",
    "molybdenum", "technetium", "ruthenium", "rhodium",      "palladium", "silver",     "cadmium",
    "indium",    "tin",        "antimony",   "tellurium",    "iodine",    "xenon",      "caesium",
    "barium",    "lanthanum",  "cerium",     "praseodymium", "neodymium", "promethium", "samarium",
    "europium",  "gadolinium", "terbium",    "dysprosium",   "holmium",   "erbium",     "thulium",
    "ytterbium", "lutetium",   "hafnium",    "tantalum",     "tungsten",  "rhenium",    "osmium",
    "iridium",   "platinum",   "gold",       "mercury",      "thallium",  "lead",       "bismuth",
    "polonium",  "astatine",   "radon",      "francium",     "radium",    "actinium",   "thorium",
    "protactinium", "uranium"};

// Other spellings people use for an element.
struct Alias {
    const char* name;
    int32_t row;
};
// Each alias maps to the element's Z. The names are lower case because they are compared with
// normalised input.
const Alias kElementAliases[] = {{"aluminum", 13}, {"sulphur", 16}, {"cesium", 55}, {"wolfram", 74}};

// Compounds and mixtures: the NIST table's short name (its file name in the
// primary data), one optional extra name, and what it is.
struct Compound {
    // Row numbers of compounds start at 120, above every element row, so the two ranges never
    // collide.
    int32_t row;
    const char* key;
    // The alias is compared with the normalised input without being normalised itself, so it must
    // already be lower case and use '-' rather than '_'. An empty alias never matches.
    const char* alias;
    const char* description;
};
const Compound kCompounds[] = {
    {120, "a150", "", "A-150 tissue-equivalent plastic"},
    {121, "adipose", "", "adipose tissue (ICRU-44)"},
    {122, "air", "dry-air", "dry air, near sea level"},
    {123, "alanine", "", "alanine (C3H7NO2)"},
    {124, "bakelite", "", "phenol-formaldehyde resin (Bakelite)"},
    {125, "blood", "", "whole blood (ICRU-44)"},
    {126, "b100", "", "B-100 bone-equivalent plastic"},
    {127, "bone", "cortical-bone", "cortical bone (ICRU-44)"},
    {128, "brain", "", "brain, grey/white matter (ICRU-44)"},
    {129, "breast", "", "breast tissue (ICRU-44)"},
    {130, "c552", "", "C-552 air-equivalent plastic"},
    {131, "concrete_barite", "barite-concrete", "barite concrete (type BA)"},
    {132, "concrete", "ordinary-concrete", "ordinary concrete"},
    {133, "eye", "eye-lens", "eye lens (ICRU-44)"},
    {134, "gafchromic", "", "radiochromic film sensor layer (Gafchromic)"},
    {135, "pyrex", "borosilicate-glass", "borosilicate glass (Pyrex)"},
    {136, "lead_glass", "", "lead glass"},
    {137, "lung", "", "lung tissue (ICRU-44)"},
    {138, "muscle", "skeletal-muscle", "skeletal muscle (ICRU-44)"},
    {139, "ovary", "", "ovary (ICRU-44)"},
    {140, "kodak", "", "photographic emulsion, Kodak type AA"},
    {141, "photo_emulsion", "nuclear-emulsion", "standard nuclear photographic emulsion"},
    {142, "vinyltoluene", "", "vinyltoluene plastic scintillator"},
    {143, "mylar", "pet", "polyethylene terephthalate (Mylar)"},
    {144, "polyethylene", "", "polyethylene (C2H4)n"},
    {145, "pmma", "", "polymethyl methacrylate (acrylic)"},
    {146, "polystyrene", "", "polystyrene (C8H8)n"},
    {147, "teflon", "ptfe", "polytetrafluoroethylene (Teflon)"},
    {148, "pvc", "", "polyvinyl chloride"},
    {149, "nylonfilm", "", "radiochromic dye film, nylon base"},
    {150, "temethane", "", "tissue-equivalent gas, methane based"},
    {151, "tepropane", "", "tissue-equivalent gas, propane based"},
    {152, "tissue4", "", "soft tissue, ICRU four-component"},
    {153, "tissue", "soft-tissue", "soft tissue (ICRU-44)"},
    {154, "water", "", "liquid water (H2O)"},
};

// Lower case, '_' read as '-'.
std::string normalised(const std::string& text) {
    // For example, "Lead_Glass" becomes "lead-glass". The key "lead_glass" normalises to the same
    // string, so the two match.
    std::string out;
    for (char c : text) out += c == '_' ? '-' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// This accepts digits only, with no sign or spaces: "154" gives 154, while "-3", "+3" and "" give
// no row.
std::optional<int32_t> parseRowNumber(const std::string& text) {
    if (text.empty()) return std::nullopt;
    for (char c : text)
        if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
    errno = 0;
    const long value = std::strtol(text.c_str(), nullptr, 10);
    // On a 64-bit long, strtol can return values above the int32_t range without setting ERANGE,
    // hence the second test.
    if (errno == ERANGE || value > 2147483647L) return std::nullopt;
    return static_cast<int32_t>(value);
}

}  // namespace

const std::vector<MaterialRow>& MaterialRows() {
    // The lambda runs once, on the first call. Elements come first in Z order, followed by the
    // compounds in table order.
    static const std::vector<MaterialRow> rows = [] {
        std::vector<MaterialRow> all;
        for (int32_t z = 1; z <= kLastElementRow; ++z) all.push_back({z, ElementSymbol(z), kElementNames[z]});
        for (const Compound& c : kCompounds) all.push_back({c.row, c.key, c.description});
        return all;
    }();
    return rows;
}

std::optional<int32_t> FindMaterialRow(const std::string& text) {
    const std::string name = normalised(text);
    // Compounds are checked first, so "tissue" resolves to row 153 and the key always beats any
    // element spelling.
    for (const Compound& c : kCompounds)
        if (name == normalised(c.key) || (*c.alias && name == c.alias)) return c.row;
    for (int32_t z = 1; z <= kLastElementRow; ++z)
        if (name == kElementNames[z]) return z;
    for (const Alias& a : kElementAliases)
        if (name == a.name) return a.row;
    // The symbol lookup gets the raw text and ignores case. A result outside 1..92 falls through,
    // so "Pu" ends in the digit test and yields no row.
    const int32_t z = AtomicNumberOf(text);
    if (z >= 1 && z <= kLastElementRow) return z;
    // Any digit string is accepted as a row, even one that is in neither table, such as "500".
    return parseRowNumber(text);
}

// For example, row 154 gives "liquid water (H2O) (water, row 154)". A row missing from the list
// gives just "row N".
std::string DescribeMaterialRow(int32_t row) {
    for (const MaterialRow& m : MaterialRows())
        if (m.row == row) return m.description + " (" + m.key + ", row " + std::to_string(row) + ")";
    return "row " + std::to_string(row);
}
