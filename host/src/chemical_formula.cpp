/*
 * Parses chemical formula text into atom counts per element and turns them into mass fractions by
 * standard atomic weight. FormulaReader reads recursively: read splits hydrate parts at '·' or
 * '*', part reads element symbols and ( ) or [ ] groups, and count reads the multiplier after
 * each. Every error is an InputError that names the character position. A symbol's Z is its index
 * in kElements plus one, and that index also gives its weight.
 */
#include "chemical_formula.h"

#include <array>
#include <cctype>
#include <cmath>
#include <charconv>
#include <map>

#include "host_error.h"

namespace radphys::host {

namespace {

struct Element {
    const char* symbol;
    double weight;  // g/mol
};

// IUPAC/CIAAW standard atomic weights, abridged (2021), Z = 1..92; see the header.
constexpr std::array<Element, kFormulaMaxZ> kElements{{
    {"H", 1.008},     {"He", 4.0026},   {"Li", 6.94},     {"Be", 9.0122},   {"B", 10.81},
    {"C", 12.011},    {"N", 14.007},    {"O", 15.999},    {"F", 18.998},    {"Ne", 20.180},
    {"Na", 22.990},   {"Mg", 24.305},   {"Al", 26.982},   {"Si", 28.085},   {"P", 30.974},
    {"S", 32.06},     {"Cl", 35.45},    {"Ar", 39.95},    {"K", 39.098},    {"Ca", 40.078},
    {"Sc", 44.956},   {"Ti", 47.867},   {"V", 50.942},    {"Cr", 51.996},   {"Mn", 54.938},
    {"Fe", 55.845},   {"Co", 58.933},   {"Ni", 58.693},   {"Cu", 63.546},   {"Zn", 65.38},
    {"Ga", 69.723},   {"Ge", 72.630},   {"As", 74.922},   {"Se", 78.971},   {"Br", 79.904},
    {"Kr", 83.798},   {"Rb", 85.468},   {"Sr", 87.62},    {"Y", 88.906},    {"Zr", 91.224},
    {"Nb", 92.906},   {"Mo", 95.95},    {"Tc", 98.0},     {"Ru", 101.07},   {"Rh", 102.91},
    {"Pd", 106.42},   {"Ag", 107.87},   {"Cd", 112.41},   {"In", 114.82},   {"Sn", 118.71},
    {"Sb", 121.76},   {"Te", 127.60},   {"I", 126.90},    {"Xe", 131.29},   {"Cs", 132.91},
    {"Ba", 137.33},   {"La", 138.91},   {"Ce", 140.12},   {"Pr", 140.91},   {"Nd", 144.24},
    {"Pm", 145.0},    {"Sm", 150.36},   {"Eu", 151.96},   {"Gd", 157.25},   {"Tb", 158.93},
    {"Dy", 162.50},   {"Ho", 164.93},   {"Er", 167.26},   {"Tm", 168.93},   {"Yb", 173.05},
    {"Lu", 174.97},   {"Hf", 178.49},   {"Ta", 180.95},   {"W", 183.84},    {"Re", 186.21},
    {"Os", 190.23},   {"Ir", 192.22},   {"Pt", 195.08},   {"Au", 196.97},   {"Hg", 200.59},
    {"Tl", 204.38},   {"Pb", 207.2},    {"Bi", 208.98},   {"Po", 209.0},    {"At", 210.0},
    {"Rn", 222.0},    {"Fr", 223.0},    {"Ra", 226.0},    {"Ac", 227.0},    {"Th", 232.04},
    {"Pa", 231.04},   {"U", 238.03},
}};

// Deepest bracket nesting read; deeper is refused (it guards the recursion).
constexpr int kMaxBracketDepth = 16;
// Largest count accepted for one element or group.
constexpr double kMaxCount = 1e6;

using Atoms = std::map<int32_t, double>;  // Z -> number of atoms

// The read position only moves forward, except when it is set back to point an error at its cause.
// The reader keeps a reference, so the string must outlive it.
class FormulaReader {
public:
    explicit FormulaReader(const std::string& text) : text_(text) {}

    Atoms read() {
        if (text_.empty()) throw InputError("empty chemical formula");
        // E.g. 'CuSO4·5H2O': the first part gives Cu 1, S 1, O 4, and the separator and count 5
        // multiply the next part, H2O, for H 10 and O 9.
        Atoms total = part(0);
        while (pos_ < text_.size()) {
            const size_t separatorLength = hydrateSeparator();
            if (!separatorLength) break;
            pos_ += separatorLength;
            const double times = count();
            add(total, part(0), times);
        }
        // part stops at any character it cannot start, so a stray closing bracket or other
        // character left here is reported.
        if (pos_ < text_.size()) {
            const char c = text_[pos_];
            if (c == ')' || c == ']')
                throw InputError(where() + "'" + std::string(1, c) + "' closes a bracket that was not opened");
            throw InputError(where() + "unexpected '" + std::string(1, c) + "'");
        }
        return total;
    }

private:
    const std::string& text_;
    size_t pos_ = 0;

    std::string where() const {
        return "chemical formula '" + text_ + "', at character " + std::to_string(pos_ + 1) + ": ";
    }

    // "·" (U+00B7, two bytes in UTF-8) or "*" between hydrate parts. Not
    // ".": "CuSO4.5H2O" would read as 4.5 atoms of oxygen.
    size_t hydrateSeparator() const {
        if (text_.compare(pos_, 2, "\xC2\xB7") == 0) return 2;
        return text_[pos_] == '*' ? 1 : 0;
    }

    static void add(Atoms& into, const Atoms& from, double times) {
        for (const auto& [z, n] : from) into[z] += n * times;
    }

    double count() {
        const size_t start = pos_;
        // A dot is taken only when a digit follows, so 'H2.5' counts 2.5, while in 'H2.' the dot
        // is left unread and read rejects it.
        while (pos_ < text_.size() && (std::isdigit(static_cast<unsigned char>(text_[pos_])) ||
                                       (text_[pos_] == '.' && pos_ + 1 < text_.size() &&
                                        std::isdigit(static_cast<unsigned char>(text_[pos_ + 1])))))
            ++pos_;
        // No digits means a count of 1, as for the O of 'H2O'.
        if (pos_ == start) return 1.0;
        const std::string digits = text_.substr(start, pos_ - start);
        if (digits.find('.') != digits.rfind('.')) throw InputError(where() + "the count '" + digits + "' is not a number");
        double value = 0;  // from_chars: no locale decides the decimal point
        std::from_chars(digits.data(), digits.data() + digits.size(), value);
        // Also rejects a count of 0, e.g. 'H0', and counts above 1e6.
        if (!(value > 0) || value > kMaxCount)
            throw InputError(where() + "the count '" + digits + "' must lie above 0 and at most 1e6");
        return value;
    }

    Atoms part(int depth) {
        Atoms atoms;
        bool any = false;
        while (pos_ < text_.size()) {
            const char c = text_[pos_];
            // The inner part stops at the close bracket, which must be of the matching kind. Its
            // atoms are multiplied by the count after it, e.g. 'Ca(OH)2' gives O 2 and H 2.
            if (c == '(' || c == '[') {
                if (depth >= kMaxBracketDepth) throw InputError(where() + "brackets nested too deeply");
                const char close = c == '(' ? ')' : ']';
                const size_t open = pos_;
                ++pos_;
                Atoms inner = part(depth + 1);
                if (pos_ >= text_.size() || text_[pos_] != close) {
                    // The position is set back so the message points at the opening bracket.
                    pos_ = open;
                    throw InputError(where() + "'" + std::string(1, c) + "' is not closed by '" +
                                     std::string(1, close) + "'");
                }
                ++pos_;
                add(atoms, inner, count());
                any = true;
            } else if (std::isupper(static_cast<unsigned char>(c))) {
                std::string symbol(1, c);
                ++pos_;
                // One lowercase letter may follow, so 'Co' is cobalt while 'CO' reads as carbon,
                // then oxygen.
                if (pos_ < text_.size() && std::islower(static_cast<unsigned char>(text_[pos_]))) symbol += text_[pos_++];
                const int32_t z = ElementOfSymbol(symbol);
                if (!z) {
                    pos_ -= symbol.size();
                    throw InputError(where() + "unknown element '" + symbol + "' (symbols are written as H, He, ... U)");
                }
                // Repeats add up, so 'CH3CH3' gives C 2 and H 6.
                atoms[z] += count();
                any = true;
            } else {
                break;
            }
        }
        // A part must hold at least one element or group, so '()' or text ending after '*' fails
        // here.
        if (!any) {
            if (pos_ >= text_.size()) throw InputError(where() + "a formula part is empty");
            throw InputError(where() + "expected an element symbol or '(', not '" + std::string(1, text_[pos_]) + "'");
        }
        return atoms;
    }
};

}  // namespace

double StandardAtomicWeight(int32_t z) {
    // Z outside 1..92 gives 0.
    return z >= 1 && z <= kFormulaMaxZ ? kElements[static_cast<size_t>(z - 1)].weight : 0.0;
}

int32_t ElementOfSymbol(const std::string& symbol) {
    // Case-sensitive linear search; an unknown symbol gives 0.
    for (size_t k = 0; k < kElements.size(); ++k)
        if (symbol == kElements[k].symbol) return static_cast<int32_t>(k + 1);
    return 0;
}

std::vector<ElementShare> FormulaMassFractions(const std::string& formula) {
    const Atoms atoms = FormulaReader(formula).read();
    double total = 0;
    // The fractions follow Z order and sum to 1. E.g. for H2O, 2 × 1.008 = 2.016 and 15.999 give H
    // ≈ 0.112 and O ≈ 0.888.
    for (const auto& [z, n] : atoms) total += n * StandardAtomicWeight(z);
    std::vector<ElementShare> shares;
    for (const auto& [z, n] : atoms) shares.push_back({z, n * StandardAtomicWeight(z) / total});
    return shares;
}

bool IsCompoundFormula(const std::string& text) {
    try {
        // Two or more elements make a compound, and text that does not parse is not one. A single
        // element counts only when written with brackets or a hydrate separator, so 'O2' is false
        // and '(O2)' true.
        if (FormulaMassFractions(text).size() >= 2) return true;
    } catch (const InputError&) {
        return false;
    }
    return text.find_first_of("()[]*") != std::string::npos || text.find("\xC2\xB7") != std::string::npos;
}

}  // namespace radphys::host
