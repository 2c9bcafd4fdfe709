#include "materials.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>

#include "name_separators.h"
#include "nuclide_names.h"

namespace radphys::host {
namespace {

constexpr int32_t kLastElementRow = 92;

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
const Alias kElementAliases[] = {{"aluminum", 13}, {"sulphur", 16}, {"cesium", 55}, {"wolfram", 74}};

// Compounds and mixtures: the NIST table's short name (its file name in the
// primary data), one optional extra name, and what it is.
struct Compound {
    int32_t row;
    const char* key;
    const char* alias;
    const char* description;
    double density;  // g/cm^3, nominal, from the NIST table
};
const Compound kCompounds[] = {
    {120, "a150", "", "A-150 tissue-equivalent plastic", 1.127},
    {121, "adipose", "", "adipose tissue (ICRU-44)", 0.95},
    {122, "air", "dry-air", "dry air, near sea level", 0.001205},
    {123, "alanine", "", "alanine (C3H7NO2)", 1.424},
    {124, "bakelite", "", "phenol-formaldehyde resin (Bakelite)", 1.25},
    {125, "blood", "", "whole blood (ICRU-44)", 1.06},
    {126, "b100", "", "B-100 bone-equivalent plastic", 1.45},
    {127, "bone", "cortical-bone", "cortical bone (ICRU-44)", 1.92},
    {128, "brain", "", "brain, grey/white matter (ICRU-44)", 1.04},
    {129, "breast", "", "breast tissue (ICRU-44)", 1.02},
    {130, "c552", "", "C-552 air-equivalent plastic", 1.76},
    {131, "concrete_barite", "barite-concrete", "barite concrete (type BA)", 3.35},
    // Two ordinary concretes: NIST's (the library's row 132) and the one of
    // ANSI/ANS-6.4.3, which its build-up factors and the published benchmark
    // problems use (a host row: its composition and the standard's mu/rho).
    // Plain "concrete" is the standard's: its mu/rho is the one that goes
    // with the build-up factors, and some 2 % lower than NIST's between 0.4
    // and 3 MeV, so it never gives the lower dose rate. Every result names
    // the concrete it used.
    {132, "concrete-nist", "nist-concrete", "ordinary concrete of NIST", 2.3},
    {133, "eye", "eye-lens", "eye lens (ICRU-44)", 1.07},
    {134, "gafchromic", "", "radiochromic film sensor layer (Gafchromic)", 1.3},
    {135, "pyrex", "borosilicate-glass", "borosilicate glass (Pyrex)", 2.23},
    {136, "lead_glass", "", "lead glass", 6.22},
    {137, "lung", "", "lung tissue (ICRU-44)", 1.05},
    {138, "muscle", "skeletal-muscle", "skeletal muscle (ICRU-44)", 1.05},
    {139, "ovary", "", "ovary (ICRU-44)", 1.05},
    {140, "kodak", "", "photographic emulsion, Kodak type AA", 2.2},
    {141, "photo_emulsion", "nuclear-emulsion", "standard nuclear photographic emulsion", 3.815},
    {142, "vinyltoluene", "", "vinyltoluene plastic scintillator", 1.032},
    {143, "mylar", "pet", "polyethylene terephthalate (Mylar)", 1.38},
    {144, "polyethylene", "", "polyethylene (C2H4)n", 0.93},
    {145, "pmma", "", "polymethyl methacrylate (acrylic)", 1.19},
    {146, "polystyrene", "", "polystyrene (C8H8)n", 1.06},
    {147, "teflon", "ptfe", "polytetrafluoroethylene (Teflon)", 2.25},
    {148, "pvc", "", "polyvinyl chloride", 1.406},
    {149, "nylonfilm", "", "radiochromic dye film, nylon base", 1.08},
    {150, "temethane", "", "tissue-equivalent gas, methane based", 0.001064},
    {151, "tepropane", "", "tissue-equivalent gas, propane based", 0.001826},
    {152, "tissue4", "", "soft tissue, ICRU four-component", 1.0},
    {153, "tissue", "soft-tissue", "soft tissue (ICRU-44)", 1.06},
    {154, "water", "", "liquid water (H2O)", 1.0},
    {200, "concrete-ans", "concrete", "ordinary concrete of ANSI/ANS-6.4.3", 2.3},
};
// Rows above the library's last (154) exist only in the hosts.
constexpr int32_t kLastLibraryRow = 154;

// Lower case, without the separators that may be forgiven: "Lead glass",
// "lead_glass" and "lead-glass" are one name. Empty when a separator stands
// where it would join or sign a number (no table name is empty).
std::string normalised(const std::string& text) {
    const std::optional<std::string> bare = WithoutSeparators(text);
    if (!bare) return {};
    std::string out;
    for (char c : *bare) out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

std::optional<int32_t> parseRowNumber(const std::string& text) {
    if (text.empty()) return std::nullopt;
    for (char c : text)
        if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
    errno = 0;
    const long value = std::strtol(text.c_str(), nullptr, 10);
    if (errno == ERANGE || value > 2147483647L) return std::nullopt;
    return static_cast<int32_t>(value);
}

}  // namespace

const std::vector<MaterialRow>& MaterialRows() {
    static const std::vector<MaterialRow> rows = [] {
        std::vector<MaterialRow> all;
        for (int32_t z = 1; z <= kLastElementRow; ++z) all.push_back({z, ElementSymbol(z), kElementNames[z], 0.0});
        for (const Compound& c : kCompounds) all.push_back({c.row, c.key, c.description, c.density});
        return all;
    }();
    return rows;
}

std::optional<int32_t> FindMaterialRow(const std::string& text) {
    // A number is a row number as it stands: digits only, nothing dropped.
    if (HasNoLetter(text)) {
        std::string digits = text;
        while (!digits.empty() && std::isspace(static_cast<unsigned char>(digits.back()))) digits.pop_back();
        while (!digits.empty() && std::isspace(static_cast<unsigned char>(digits.front()))) digits.erase(0, 1);
        return parseRowNumber(digits);
    }
    const std::string name = normalised(text);
    if (name.empty()) return std::nullopt;
    for (const Compound& c : kCompounds)
        if (name == normalised(c.key) || (*c.alias && name == normalised(c.alias))) return c.row;
    for (int32_t z = 1; z <= kLastElementRow; ++z)
        if (name == kElementNames[z]) return z;
    for (const Alias& a : kElementAliases)
        if (name == a.name) return a.row;
    const int32_t z = AtomicNumberOf(name);
    if (z >= 1 && z <= kLastElementRow) return z;
    return std::nullopt;
}

std::string DescribeMaterialRow(int32_t row) {
    for (const MaterialRow& m : MaterialRows())
        if (m.row == row)
            return m.description + " (" + m.key + (row > kLastLibraryRow ? "" : ", row " + std::to_string(row)) + ")";
    return "row " + std::to_string(row);
}

}  // namespace radphys::host
