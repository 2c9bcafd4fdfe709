/*
 * Suggests the table names nearest to a mistyped material name, and explains the trap of an
 * element symbol written in capitals. NearestMaterialNames folds the text and scores candidates:
 * everyday pointers score 0, prefixes of a known name score 1, and names within a small edit
 * distance d score d + 1. It then keeps the best names, up to `most` of them. SuggestionText joins
 * those names into a "did you mean" clause to be appended to an error message.
 */
#include "material_suggestions.h"

#include <algorithm>
#include <cctype>

#include "material_composition.h"
#include "materials.h"
#include "nuclide_names.h"

namespace radphys::host {

namespace {

// Everyday names that are not a material of the tables but point at one:
// suggested, never taken silently (Portland cement is not concrete).
struct Pointer {
    const char* typed;
    // A name from the material tables, and what the message offers.
    const char* suggest;
};
const Pointer kEverydayNames[] = {
    {"portland", "concrete"},       {"cement", "concrete"},        {"heavy-concrete", "concrete_barite"},
    {"baryte", "concrete_barite"},  {"perspex", "pmma"},           {"plexiglas", "pmma"},
    {"plexiglass", "pmma"},         {"lucite", "pmma"},            {"acrylic", "pmma"},
    {"stainless", "stainless-steel"}, {"inox", "stainless-steel"}, {"iron", "Fe"},
    {"glass", "pyrex"},             {"leadglass", "lead_glass"},   {"poly", "polyethylene"},
    {"pe", "polyethylene"},         {"hdpe", "polyethylene"},      {"ldpe", "polyethylene"},
    {"tissue-equivalent", "tissue"}, {"bone-equivalent", "b100"},  {"dirt", "soil"},
    {"sand", "SiO2"},               {"quartz", "SiO2"},            {"ice", "water"},
};

// Removes '-', '_' and spaces, and lowers the case, so "Lead_Glass" and "lead glass" both become
// "leadglass".
std::string folded(const std::string& text) {
    std::string out;
    for (char c : text)
        if (c != '-' && c != '_' && c != ' ') out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Optimal string alignment distance (Damerau-Levenshtein without repeated
// edits of one substring): a swapped pair of letters counts as one typo.
size_t editDistance(const std::string& a, const std::string& b) {
    const size_t n = a.size(), m = b.size();
    // d[i][j] is the distance between the first i letters of a and the first j letters of b. The
    // table has (n + 1) × (m + 1) entries.
    std::vector<std::vector<size_t>> d(n + 1, std::vector<size_t>(m + 1));
    for (size_t i = 0; i <= n; ++i) d[i][0] = i;
    for (size_t j = 0; j <= m; ++j) d[0][j] = j;
    for (size_t i = 1; i <= n; ++i) {
        for (size_t j = 1; j <= m; ++j) {
            const size_t cost = a[i - 1] == b[j - 1] ? 0 : 1;
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + cost});
            // A swap of the last two letters costs one edit. "lead" against "laed" gives 1, not 2.
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
        }
    }
    return d[n][m];
}

// Every name a material may be typed by, as shown in a suggestion.
std::vector<std::string> knownNames() {
    std::vector<std::string> names;
    for (const MaterialRow& r : MaterialRows()) {
        // For an element, the key is its symbol. Both the symbol and the element name are offered.
        names.push_back(r.key);
        // An element's name ("lead"); a compound's description is a phrase.
        if (r.row <= 92) names.push_back(r.description);
    }
    for (const EngineeringMaterial& e : EngineeringMaterials()) {
        names.push_back(e.key);
        // alias is a C string. An empty one ("") is skipped.
        if (*e.alias) names.push_back(e.alias);
    }
    return names;
}

}  // namespace

std::vector<std::string> NearestMaterialNames(const std::string& text, size_t most) {
    const std::string typed = folded(text);
    // A text of only separators has nothing to match.
    if (typed.empty()) return {};
    std::vector<std::pair<size_t, std::string>> scored;
    auto add = [&](size_t score, const std::string& name) {
        // A name already scored keeps its first score. Pointers are added first, so they win over
        // a later typo match of the same name.
        for (const auto& s : scored)
            if (s.second == name) return;
        scored.push_back({score, name});
    };
    for (const Pointer& p : kEverydayNames)
        if (typed == folded(p.typed) || (typed.size() >= 4 && folded(p.typed).rfind(typed, 0) == 0)) add(0, p.suggest);
    for (const std::string& name : knownNames()) {
        const std::string known = folded(name);
        // A name typed in part ("stain" for stainless-steel) or with a typo
        // or two; short names need a closer match than long ones.
        if (typed.size() >= 4 && known.size() > typed.size() && known.rfind(typed, 0) == 0) {
            add(1, name);
            continue;
        }
        // Allowed typos: 1 for up to 3 letters, 2 for 4–6 letters, 3 for longer names. "leed"
        // against "lead" is 1 edit, so it is added with score 2.
        const size_t allowed = typed.size() <= 3 ? 1 : typed.size() <= 6 ? 2 : 3;
        const size_t d = editDistance(typed, known);
        // A name must not be reachable by rewriting every letter of it. "x" against "h" is 1 edit,
        // but not fewer than 1 letter, so it is not added.
        if (d <= allowed && d < known.size()) add(d + 1, name);
    }
    // The sort is stable, so names with equal scores keep their order: pointers first, then table
    // order.
    std::stable_sort(scored.begin(), scored.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
    std::vector<std::string> out;
    for (const auto& s : scored) {
        // With most == 0 the list stays empty.
        if (out.size() == most) break;
        out.push_back(s.second);
    }
    return out;
}

std::string SuggestionText(const std::string& text) {
    const std::vector<std::string> names = NearestMaterialNames(text);
    if (names.empty()) return "";
    std::string out = "; did you mean ";
    for (size_t k = 0; k < names.size(); ++k) {
        // Three names read "a, b or c". Two names read "a or b".
        if (k > 0) out += k + 1 == names.size() ? " or " : ", ";
        out += names[k];
    }
    return out + "?";
}

std::optional<std::string> CapitalisedSymbolTrap(const std::string& text) {
    // Only a text of exactly two letters, both upper case, can be the trap, e.g. "PB".
    if (text.size() != 2) return std::nullopt;
    for (char c : text)
        if (!std::isupper(static_cast<unsigned char>(c))) return std::nullopt;
    const int32_t z = AtomicNumberOf(text);
    // The text is used only when AtomicNumberOf gives it an element number of 1 or more.
    if (z < 1) return std::nullopt;
    const std::string symbol = ElementSymbol(z);
    // Elements above 92 have no material row. Those are offered by their symbol alone.
    const std::optional<int32_t> row = z <= 92 ? FindMaterialRow(symbol) : std::nullopt;
    std::string meant = symbol;
    if (row) {
        const std::string described = DescribeMaterialRow(*row);  // "lead (Pb, row 82)"
        // Keeps the description up to " (". "lead (Pb, row 82)" gives "lead", so the offer reads
        // "Pb (lead)".
        meant += " (" + described.substr(0, described.find(" (")) + ")";
    }
    // The compound is spelled with an explicit count for each element: "PB" becomes "P1B1".
    std::string compound;
    compound += text[0];
    compound += '1';
    compound += text[1];
    compound += '1';
    return text + ": did you mean " + meant + "? Element symbols are read with their case, and " + text +
           " would be a compound of " + std::string(1, text[0]) + " and " + std::string(1, text[1]) +
           "; for that compound write " + compound;
}

}  // namespace radphys::host
