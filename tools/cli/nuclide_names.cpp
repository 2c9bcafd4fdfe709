#include "nuclide_names.h"

#include <cctype>

#include "command.h"

namespace {

// The index is Z, from "n" at 0 through "Ds" at 110.
const char* const kSymbols[] = {
    "n",  "H",  "He", "Li", "Be", "B",  "C",  "N",  "O",  "F",  "Ne", "Na", "Mg", "Al", "Si",
    "P",  "S",  "Cl", "Ar", "K",  "Ca", "Sc", "Ti", "V",  "Cr", "Mn", "Fe", "Co", "Ni", "Cu",
    "Zn", "Ga", "Ge", "As", "Se", "Br", "Kr", "Rb", "Sr", "Y",  "Zr", "Nb", "Mo", "Tc", "Ru",
    "Rh", "Pd", "Ag", "Cd", "In", "Sn", "Sb", "Te", "I",  "Xe", "Cs", "Ba", "La", "Ce", "Pr",
    "Nd", "Pm", "Sm", "Eu", "Gd", "Tb", "Dy", "Ho", "Er", "Tm", "Yb", "Lu", "Hf", "Ta", "W",
    "Re", "Os", "Ir", "Pt", "Au", "Hg", "Tl", "Pb", "Bi", "Po", "At", "Rn", "Fr", "Ra", "Ac",
    "Th", "Pa", "U",  "Np", "Pu", "Am", "Cm", "Bk", "Cf", "Es", "Fm", "Md", "No", "Lr", "Rf",
    "Db", "Sg", "Bh", "Hs", "Mt", "Ds"};
constexpr int32_t kSymbolCount = sizeof kSymbols / sizeof kSymbols[0];

// This is true only when both strings have the same length and match letter by letter ignoring
// case: "co" equals "Co", but "C" does not.
bool equalsIgnoringCase(const std::string& a, const char* b) {
    size_t k = 0;
    for (; k < a.size() && b[k]; ++k)
        if (std::tolower(static_cast<unsigned char>(a[k])) != std::tolower(static_cast<unsigned char>(b[k])))
            return false;
    return k == a.size() && b[k] == '\0';
}

}  // namespace

// Out-of-range Z, negative or too large, yields an empty string. NuclideName checks for that.
std::string ElementSymbol(int32_t z) { return z >= 0 && z < kSymbolCount ? kSymbols[z] : ""; }

// The search is linear and returns the first index whose symbol matches ignoring case, or -1.
int32_t AtomicNumberOf(const std::string& symbol) {
    for (int32_t z = 0; z < kSymbolCount; ++z)
        if (equalsIgnoringCase(symbol, kSymbols[z])) return z;
    return -1;
}

std::optional<NuclideIdentity> ParseNuclideName(const std::string& text) {
    size_t k = 0;
    std::string symbol;
    while (k < text.size() && std::isalpha(static_cast<unsigned char>(text[k]))) symbol += text[k++];
    // A symbol is one or two letters. A longer run of letters, such as "Cob", is rejected.
    if (symbol.empty() || symbol.size() > 2) return std::nullopt;
    // The dash is optional, so "Co60" and "Co-60" parse alike.
    if (k < text.size() && text[k] == '-') ++k;
    if (k >= text.size() || !std::isdigit(static_cast<unsigned char>(text[k]))) return std::nullopt;
    int32_t a = 0;
    while (k < text.size() && std::isdigit(static_cast<unsigned char>(text[k]))) {
        a = a * 10 + (text[k++] - '0');
        // Capping A at 100000 stops the accumulation from overflowing int32_t on long digit runs.
        if (a > 100000) return std::nullopt;
    }
    int32_t isomer = 0;
    // "m" alone means isomer 1. A single digit may follow only as the last character, so
    // "Ir-192m2" gives I 2 and "Ir-192m12" is rejected.
    if (k < text.size() && (text[k] == 'm' || text[k] == 'M')) {
        ++k;
        isomer = 1;
        if (k < text.size()) {
            if (!std::isdigit(static_cast<unsigned char>(text[k])) || k + 1 != text.size()) return std::nullopt;
            isomer = text[k++] - '0';
        }
    }
    // Any other trailing text, such as "Co-60x", makes the name invalid.
    if (k != text.size()) return std::nullopt;
    int32_t z = AtomicNumberOf(symbol);
    if (z < 0) return std::nullopt;
    return NuclideIdentity{z, a, isomer};
}

std::string NuclideName(int32_t z, int32_t a, int32_t i) {
    // The triple (110, 270, 0) is printed as "sink" instead of "Ds-270".
    if (z == 110 && a == 270 && i == 0) return "sink";
    std::string name = ElementSymbol(z);
    // A Z without a symbol is written with a Z prefix: 120 and 300 give "Z120-300".
    if (name.empty()) name.append("Z").append(std::to_string(z));
    name.append("-").append(std::to_string(a));
    if (i >= 1) name.append("m");
    if (i > 1) name.append(std::to_string(i));
    return name;
}

namespace {

// An optional sign and then digits, at most 10 characters in all: "+27" and "-1" pass, but "+" and
// "1.5" do not.
bool isInteger(const std::string& s) {
    if (s.empty()) return false;
    size_t k = (s[0] == '-' || s[0] == '+') ? 1 : 0;
    if (k == s.size() || s.size() > 10) return false;
    for (; k < s.size(); ++k)
        if (!std::isdigit(static_cast<unsigned char>(s[k]))) return false;
    return true;
}

}  // namespace

NuclideIdentity TakeNuclideArgument(const std::vector<std::string>& positional, size_t& first) {
    if (first >= positional.size()) throw UsageError{"a nuclide is needed, such as Co-60 or 27 60 0"};
    // A leading integer switches to the numeric form. It then demands exactly three integers in a
    // row, so "27 60" alone is an error rather than a name.
    if (isInteger(positional[first])) {
        if (first + 2 >= positional.size() || !isInteger(positional[first + 1]) ||
            !isInteger(positional[first + 2]))
            throw UsageError{"a nuclide given by numbers needs all three: Z A I (e.g. 27 60 0)"};
        NuclideIdentity id{std::stoi(positional[first]), std::stoi(positional[first + 1]),
                           std::stoi(positional[first + 2])};
        // The cursor advances past the consumed tokens, which lets the caller compare it with the
        // argument count to catch extras.
        first += 3;
        return id;
    }
    auto id = ParseNuclideName(positional[first]);
    if (!id) throw UsageError{"not a nuclide name: '" + positional[first] + "' (write e.g. Co-60, Tc-99m, Ir-192m2)"};
    ++first;
    return *id;
}
