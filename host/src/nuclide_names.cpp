/*
 * Reads and writes nuclide names. ReadNuclideName passes typed text through NormaliseTyping and
 * WithoutSeparators, then parses a symbol-first or a mass-first form with an optional isomer
 * suffix into Z, A, isomer and a flag for a bare "m". ResolveNuclideName uses the active library's
 * HALFLIFE to settle a bare "m" as m1 or m2, or rejects it as ambiguous. NuclideName writes names
 * that read back as the same identity. TakeNuclideArgument consumes three integers or one name
 * from the positional arguments and advances the caller's index past them.
 */
#include "nuclide_names.h"

#include "nuclide_data.h"

#include <cctype>
#include <cstdio>

#include "host_error.h"
#include "shown_text.h"
#include "library.h"
#include "name_separators.h"
#include "units.h"

namespace radphys::host {
namespace {

// The index is the atomic number, from 0 for the free neutron up to 110 for Ds.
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

// The match must cover both strings completely, so "C" does not match "Co", and "Co" does not
// match "C".
bool equalsIgnoringCase(const std::string& a, const char* b) {
    size_t k = 0;
    for (; k < a.size() && b[k]; ++k)
        if (std::tolower(static_cast<unsigned char>(a[k])) != std::tolower(static_cast<unsigned char>(b[k])))
            return false;
    return k == a.size() && b[k] == '\0';
}

bool isDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }
bool isAlpha(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; }

// An isomer suffix: "" ground, "m" bare, "m1", "m2", "n" (second).
bool readIsomer(const std::string& s, int32_t& isomer, bool& bare) {
    bare = false;
    if (s.empty()) {
        isomer = 0;
        return true;
    }
    const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(s[0])));
    if (c == 'n' && s.size() == 1) {
        isomer = 2;
        return true;
    }
    if (c != 'm') return false;
    if (s.size() == 1) {
        isomer = 1;
        bare = true;
        return true;
    }
    if (s.size() == 2 && (s[1] == '1' || s[1] == '2')) {
        isomer = s[1] - '0';
        return true;
    }
    return false;
}

// The element of a symbol, with the free neutron ("n", only for A = 1).
int32_t elementOf(const std::string& symbol, int32_t a) {
    // Any other A sends "n" to AtomicNumberOf, which matches it to nitrogen case-blind: "n-14" is
    // N-14.
    if (symbol == "n" && a == 1) return 0;
    return AtomicNumberOf(symbol);
}

}  // namespace

// An out-of-range Z gives an empty symbol, which NuclideName replaces with "Z" and the number.
std::string ElementSymbol(int32_t z) { return z >= 0 && z < kSymbolCount ? kSymbols[z] : ""; }

int32_t AtomicNumberOf(const std::string& symbol) {
    // From 1: "N" and "n" are nitrogen; the free neutron is named apart.
    for (int32_t z = 1; z < kSymbolCount; ++z)
        if (equalsIgnoringCase(symbol, kSymbols[z])) return z;
    // -1 marks an unknown symbol. Callers test for z < 0.
    return -1;
}

std::optional<NuclideSpelling> ReadNuclideName(const std::string& typed) {
    // Separators are forgiven between a symbol and its mass number, never
    // inside the number ("Cs-1 37" is no name, nor is "-137Cs").
    const std::optional<std::string> bare = WithoutSeparators(NormaliseTyping(typed));
    // A separator run that cannot be forgiven rejects the whole text.
    if (!bare) return std::nullopt;
    const std::string& text = *bare;
    // The spelled-out word is checked before any parsing, because it fits neither the symbol-first
    // nor the mass-first form.
    if (equalsIgnoringCase(text, "neutron")) return NuclideSpelling{{0, 1, 0}, false};
    if (text.empty()) return std::nullopt;
    size_t k = 0;
    int32_t a = 0;
    // Reads digits from the shared position k into a. It stops at the first value over 999, so a
    // long digit run cannot overflow.
    auto readMass = [&]() {
        const size_t start = k;
        while (k < text.size() && isDigit(text[k])) {
            a = a * 10 + (text[k++] - '0');
            if (a > 999) return false;  // no mass number has four digits
        }
        return k > start && a > 0;  // "Co-0", "Y00000": no nuclide has mass number 0
    };
    if (isAlpha(text[0])) {
        // Symbol first: Cs-137, cs137, Cs_137, Tc-99m, Hf-178m2, Ir-192n.
        std::string symbol;
        while (k < text.size() && isAlpha(text[k])) symbol += text[k++];
        // Symbols have at most two letters, so "Cesium137" fails here.
        if (symbol.size() > 2) return std::nullopt;
        if (k < text.size() && (text[k] == '-' || text[k] == '_')) ++k;
        if (!readMass()) return std::nullopt;
        int32_t isomer = 0;
        bool bare = false;
        // Whatever follows the mass must be an isomer suffix: "Hf178m2" gives symbol Hf, A 178,
        // rest "m2", isomer 2.
        if (!readIsomer(text.substr(k), isomer, bare)) return std::nullopt;
        const int32_t z = elementOf(symbol, a);
        if (z < 0) return std::nullopt;
        return NuclideSpelling{{z, a, isomer}, bare};
    }
    // Mass number first: 137Cs, 137-Cs, 99mTc, 192m2Ir.
    if (!readMass()) return std::nullopt;
    if (k < text.size() && (text[k] == '-' || text[k] == '_')) ++k;
    std::string letters = text.substr(k);
    for (char c : letters)
        if (!isAlpha(c) && !isDigit(c)) return std::nullopt;
    // The whole rest as a symbol first ("99Mo" is molybdenum, not O-99m).
    if (!letters.empty() && letters.size() <= 2 && elementOf(letters, a) >= 0)
        return NuclideSpelling{{elementOf(letters, a), a, 0}, false};
    // Otherwise the first one or two characters are tried as the isomer suffix and the rest as the
    // symbol. In "99mTc" the whole "mTc" is too long, so split 1 gives "m" and "Tc", which is bare
    // Tc-99m. In "192m2Ir", split 1 leaves "2Ir" (too long) and split 2 gives "m2" and "Ir".
    for (size_t split = 1; split <= 2 && split < letters.size(); ++split) {
        int32_t isomer = 0;
        bool bare = false;
        const std::string symbol = letters.substr(split);
        if (!readIsomer(letters.substr(0, split), isomer, bare) || symbol.size() > 2) continue;
        const int32_t z = elementOf(symbol, a);
        if (z >= 0 && isAlpha(symbol[0])) return NuclideSpelling{{z, a, isomer}, bare};
    }
    return std::nullopt;
}

// The bare-"m" flag is dropped here, so a bare "m" stays isomer 1 without any check against the
// library.
std::optional<NuclideIdentity> ParseNuclideName(const std::string& text) {
    auto spelling = ReadNuclideName(text);
    if (!spelling) return std::nullopt;
    return spelling->id;
}

NuclideIdentity ResolveNuclideName(const RadphysLibrary& lib, const std::string& text, const std::string& what) {
    auto spelling = ReadNuclideName(text);
    if (!spelling)
        throw InputError(what + ": not a nuclide name: '" + ShownText(text) +
                         "' (write e.g. Co-60, cs137, 137Cs, Tc-99m, Hf-178m2, Ir-192n)");
    NuclideIdentity id = spelling->id;
    // Only a bare "m" needs settling, and only a library with HALFLIFE can settle it. HALFLIFE
    // returns a negative value for an isomer it does not hold.
    if (!spelling->bareMetastable || !lib.HALFLIFE) return id;
    const bool first = lib.HALFLIFE(id.z, id.a, 1) >= 0;
    const bool second = lib.HALFLIFE(id.z, id.a, 2) >= 0;
    // When both isomers exist, the bare "m" is refused and both half-lives are shown so that the
    // user can choose.
    if (first && second) {
        const std::string m1 = NuclideName(id.z, id.a, 1), m2 = NuclideName(id.z, id.a, 2);
        throw InputError(what + ": '" + ShownText(text) + "' could be " + m1 + " (half-life " +
                         ReadableTime(lib.HALFLIFE(id.z, id.a, 1)) + ") or " + m2 + " (half-life " +
                         ReadableTime(lib.HALFLIFE(id.z, id.a, 2)) +
                         "); the data set numbers isomers by excitation energy, so write m1 or m2");
    }
    // If only m2 exists, a bare "m" means it. If only m1 exists, or neither does, isomer 1 is
    // kept.
    if (second && !first) id.i = 2;
    return id;
}

std::string NuclideName(int32_t z, int32_t a, int32_t i) {
    // This one identity is printed as "sink" and not as a symbol and mass.
    if (z == 110 && a == 270 && i == 0) return "sink";
    std::string name = ElementSymbol(z);
    if (name.empty()) name.append("Z").append(std::to_string(z));
    name.append("-").append(std::to_string(a));
    // Ground states get no suffix: Co-60. Tc-99m gets "m" alone when no Tc-99 m2 is in the data
    // set, and Hf-178m1 gets "m1" because m2 is present.
    if (i >= 1) name.append("m");
    // "m" alone only where the data set holds one isomer: where it holds a
    // second, a bare "m" is refused as ambiguous on reading, so the first
    // is written "m1" and every name printed reads back as itself.
    if (i > 1 || (i == 1 && InDataSet({z, a, 2}))) name.append(std::to_string(i));
    return name;
}

std::string IsomericStateText(int32_t i) {
    switch (i) {
        case 0: return "ground state";
        case 1: return "first metastable state (m1)";
        case 2: return "second metastable state (m2)";
        default: return "isomeric state " + std::to_string(i);
    }
}

namespace {

// An optional sign followed by digits only, 10 characters at most in all: "27" and "-3" pass,
// while "", "+" and "Co" do not.
bool isInteger(const std::string& s) {
    if (s.empty()) return false;
    size_t k = (s[0] == '-' || s[0] == '+') ? 1 : 0;
    if (k == s.size() || s.size() > 10) return false;
    for (; k < s.size(); ++k)
        if (!isDigit(s[k])) return false;
    return true;
}

}  // namespace

NuclideIdentity TakeNuclideArgument(const std::vector<std::string>& positional, size_t& first) {
    // An index at or past the end means no nuclide was given.
    if (first >= positional.size()) throw InputError("a nuclide is needed, such as Co-60 or 27 60 0");
    if (isInteger(positional[first])) {
        if (first + 2 >= positional.size() || !isInteger(positional[first + 1]) ||
            !isInteger(positional[first + 2]))
            throw InputError("a nuclide given by numbers needs all three: Z A I (e.g. 27 60 0)");
        NuclideIdentity id{ParseInteger(positional[first], "Z"), ParseInteger(positional[first + 1], "A"),
                           ParseInteger(positional[first + 2], "I")};
        first += 3;
        return id;
    }
    const RadphysLibrary* lib = ActiveLibrary();
    // With an active library a bare "m" is settled against it. Without one, the name is only
    // parsed, and a bare "m" stays isomer 1.
    NuclideIdentity id = lib ? ResolveNuclideName(*lib, positional[first])
                             : [&] {
                                   auto parsed = ParseNuclideName(positional[first]);
                                   if (!parsed)
                                       throw InputError("nuclide: not a nuclide name: '" + positional[first] +
                                                        "' (write e.g. Co-60, cs137, 137Cs, Tc-99m, Ir-192n)");
                                   return *parsed;
                               }();
    // A name uses one argument, while the numeric form uses three.
    ++first;
    return id;
}

}  // namespace radphys::host
