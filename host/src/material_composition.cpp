/*
 * Turns material text into a ResolvedMaterial: a description, mass-fraction components by table
 * row, a density where known, and a row field. ResolveMaterial sends text containing '=' to
 * mixture and all other text to single. single tries, in order, the concrete row, a compound row,
 * a named engineering material, a capitalised-symbol trap, a compound formula and a plain row, and
 * ends in an error that lists suggestions. mixture splits MATERIAL=FRACTION items, resolves each
 * through single, adds their weighted components per row, and divides by the total of the
 * fractions.
 */
#include "material_composition.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <map>

#include "chemical_formula.h"
#include "coherent_free_attenuation.h"
#include "host_error.h"
#include "shown_text.h"
#include "material_densities.h"
#include "material_suggestions.h"
#include "materials.h"
#include "units.h"

namespace radphys::host {

namespace {

// First row of the compounds and mixtures of the NIST tables.
constexpr int32_t kFirstCompoundRow = 120;

// Drops hyphens, underscores and whitespace and lower-cases the rest, so "Carbon Steel",
// "carbon_steel" and "carbon-steel" all become carbonsteel.
std::string lowerWithout(const std::string& text) {
    std::string out;
    for (char c : text)
        if (c != '-' && c != '_' && !std::isspace(static_cast<unsigned char>(c)))
            out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

std::string trimmed(const std::string& text) {
    size_t b = 0, e = text.size();
    while (b < e && std::isspace(static_cast<unsigned char>(text[b]))) ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(text[e - 1]))) --e;
    return text.substr(b, e - b);
}

std::string shareList(const std::vector<MaterialComponent>& components) {
    std::string out;
    for (const MaterialComponent& c : components) {
        if (!out.empty()) out += ", ";
        const std::string name = DescribeMaterialRow(c.row);
        // "lead (Pb, row 82)" -> "Pb"; compounds keep their short name.
        const size_t open = name.rfind('('), comma = name.rfind(", row");
        if (open != std::string::npos && comma != std::string::npos && comma > open)
            out.append(name, open + 1, comma - open - 1);
        else
            out += name;
        out += ' ';
        out += FormatNumber(c.massFraction, 4);
    }
    return out;
}

ResolvedMaterial fromFormula(const std::string& text) {
    ResolvedMaterial m;
    // Each element share becomes a component whose row is its atomic number. No density is set
    // here.
    for (const ElementShare& s : FormulaMassFractions(text)) m.components.push_back({s.z, s.massFraction});
    m.description = "formula " + text + " (by mass: " + shareList(m.components) + ")";
    return m;
}

const EngineeringMaterial* findEngineering(const std::string& name) {
    for (const EngineeringMaterial& e : EngineeringMaterials())
        if (name == lowerWithout(e.key) || (*e.alias && name == lowerWithout(e.alias))) return &e;
    return nullptr;
}

ResolvedMaterial single(const std::string& text);

ResolvedMaterial mixture(const std::string& text) {
    std::map<int32_t, double> byRow;
    double sum = 0;
    size_t start = 0;
    std::string described;
    // The loop runs while start is at most the length, so "water=1," leaves one empty item after
    // the comma and is refused.
    while (start <= text.size()) {
        const size_t comma = std::min(text.find(',', start), text.size());
        const std::string item = trimmed(text.substr(start, comma - start));
        // The last '=' splits the item, so "water=" and "=0.6" are refused as having an empty
        // side.
        const size_t eq = item.rfind('=');
        if (item.empty() || eq == std::string::npos || eq == 0 || eq + 1 == item.size())
            throw InputError("mixture '" + ShownText(text) + "': write MATERIAL=FRACTION,... by mass (water=0.6,concrete=0.4), "
                             "not '" + item + "'");
        const std::string name = trimmed(item.substr(0, eq)), share = trimmed(item.substr(eq + 1));
        double fraction = -1;
        // from_chars must consume the whole share, so "0.6x" or "60%" is refused, as is any value
        // outside (0, 1].
        const auto [end, ec] = std::from_chars(share.data(), share.data() + share.size(), fraction);
        if (ec != std::errc() || end != share.data() + share.size() || !(fraction > 0 && fraction <= 1))
            throw InputError("mixture '" + ShownText(text) + "': the mass fraction of " + name +
                             " must be a number above 0 and at most 1, not '" + share + "'");
        const ResolvedMaterial part = single(name);
        // A row shared by parts accumulates. With water=0.6,concrete=0.4, oxygen gets 0.6 times
        // its share in water plus 0.4 times its share in concrete.
        for (const MaterialComponent& c : part.components) byRow[c.row] += fraction * c.massFraction;
        sum += fraction;
        if (!described.empty()) described += ", ";
        described += name;
        described += ' ';
        described += FormatNumber(fraction, 4);
        start = comma + 1;
    }
    // A sum inside the tolerance is accepted, and the division below makes the stored fractions
    // total 1. For example, if 0.9999 passes, each weight is divided by 0.9999.
    if (std::fabs(sum - 1.0) > kMixtureFractionTolerance)
        throw InputError("mixture '" + ShownText(text) + "': the mass fractions add up to " + FormatNumber(sum, 6) +
                         ", not 1; give every component's share of the mass");
    ResolvedMaterial m;
    // The map yields components in ascending row order. A mixture gets no density here.
    for (const auto& [row, w] : byRow) m.components.push_back({row, w / sum});
    m.description = "mixture by mass of " + described;
    return m;
}

ResolvedMaterial single(const std::string& raw) {
    const std::string text = trimmed(raw);
    if (text.empty()) throw InputError("no material given");
    const std::optional<int32_t> row = FindMaterialRow(text);
    // A row number below 1 is refused before any lookup uses it.
    if (row && *row < 1) throw InputError("material row " + std::to_string(*row) + ": rows start at 1");
    // The concrete row is replaced by its fixed element composition and density, and keeps its row
    // number in the last field.
    if (row && *row == kConcreteAnsRow) {
        ResolvedMaterial m{DescribeMaterialRow(*row), ConcreteAnsComposition(), kConcreteAnsDensity, kConcreteAnsRow};
        return m;
    }
    // Rows from the first compound row on stay as one component of their own row. The density is
    // nominal, or 0 when none is known.
    if (row && *row >= kFirstCompoundRow) {
        ResolvedMaterial m{DescribeMaterialRow(*row), {{*row, 1.0}}, NominalDensity(*row).value_or(0.0), 0};
        return m;
    }
    if (const EngineeringMaterial* e = findEngineering(lowerWithout(text))) {
        ResolvedMaterial m{e->description, e->elements, e->density, 0};
        return m;
    }
    // "PB" would read as phosphorus boride and "CU" as uranium carbide: a
    // capitalised element symbol is refused, with the element it may mean.
    if (const std::optional<std::string> trap = CapitalisedSymbolTrap(text)) throw InputError(*trap);
    // A text that both names a row and reads as a compound formula resolves as the formula,
    // because the plain row is tried only after.
    if (IsCompoundFormula(text)) return fromFormula(text);
    if (row) return {DescribeMaterialRow(*row), {{*row, 1.0}}, NominalDensity(*row).value_or(0.0), 0};
    // An unmatched text that begins with a capital is parsed as a formula only so its parse error
    // can be reported. Lower-case text goes straight to the general error.
    if (!text.empty() && std::isupper(static_cast<unsigned char>(text[0]))) {
        // Read as a formula, so that its fault is named: "Xy2", "Ca(OH2".
        try {
            return fromFormula(text);
        } catch (const InputError& e) {
            throw InputError(std::string(e.what()) + "; nor is '" + ShownText(text) + "' a material name (radphys mu --list)" +
                             SuggestionText(text));
        }
    }
    const std::string hint = SuggestionText(text);
    throw InputError("unknown material '" + ShownText(text) + "'" + (hint.empty() ? ": give" : hint + " Or give") +
                     " a name (lead, water, concrete, carbon-steel; radphys mu --list), a formula (H2O, "
                     "CaCO3, Ca(OH)2, CuSO4*5H2O) or a mixture by mass (water=0.6,concrete=0.4)");
}

}  // namespace

const std::vector<EngineeringMaterial>& EngineeringMaterials() {
    // Compositions (mass fractions) and densities from the Compendium of
    // Material Composition Data for Radiation Transport Modeling, PNNL-15870
    // Rev. 1 (McConn et al., 2011); fractions renormalised to 1 when read.
    static const std::vector<EngineeringMaterial> materials = [] {
        std::vector<EngineeringMaterial> m = {
            {"carbon-steel", "steel", "carbon steel (C 0.5 %, Fe; PNNL-15870 'Steel, Carbon')", 7.82,
             {{6, 0.005}, {26, 0.995}}},
            {"stainless-steel", "ss304", "stainless steel type 304 (PNNL-15870 'Steel, Stainless 304')", 8.00,
             {{6, 0.0004}, {14, 0.005}, {15, 0.00023}, {16, 0.00015}, {24, 0.19}, {25, 0.01}, {26, 0.70173},
              {28, 0.0925}}},
            {"soil", "earth", "soil, U.S. average (PNNL-15870 'Earth, U.S. Average')", 1.52,
             {{8, 0.513713}, {11, 0.00614}, {12, 0.013303}, {13, 0.068563}, {14, 0.271183}, {19, 0.014327},
              {20, 0.051167}, {22, 0.004605}, {25, 0.000716}, {26, 0.056283}}},
        };
        for (EngineeringMaterial& e : m) {
            // Stainless steel's listed fractions sum to 1.00001, so each of them is divided by
            // 1.00001.
            double sum = 0;
            for (const MaterialComponent& c : e.elements) sum += c.massFraction;
            for (MaterialComponent& c : e.elements) c.massFraction /= sum;
        }
        return m;
    }();
    return materials;
}

ResolvedMaterial ResolveMaterial(const std::string& text) {
    // Any '=' marks a mixture, so a single material name can never contain '='. single does its
    // own trimming.
    if (text.find('=') != std::string::npos) return mixture(trimmed(text));
    return single(text);
}

}  // namespace radphys::host
