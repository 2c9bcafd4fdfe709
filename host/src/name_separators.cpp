#include "name_separators.h"

#include <cctype>

namespace radphys::host {

namespace {

bool isSeparator(char c) { return c == '-' || c == '_' || std::isspace(static_cast<unsigned char>(c)); }
bool isLetter(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; }
bool isDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

std::string trimmedSpaces(const std::string& s) {
    size_t b = 0, e = s.size();
    while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
    return s.substr(b, e - b);
}

}  // namespace

std::optional<std::string> WithoutSeparators(const std::string& text) {
    const std::string t = trimmedSpaces(text);
    std::string out;
    for (size_t k = 0; k < t.size();) {
        if (!isSeparator(t[k])) {
            out += t[k++];
            continue;
        }
        // A run is white space with at most one '-' or '_' ("Cs - 137";
        // "Co--60" is a slip, not a name).
        size_t end = k;
        int marks = 0;
        for (; end < t.size() && isSeparator(t[end]); ++end) marks += t[end] == '-' || t[end] == '_';
        if (marks > 1) return std::nullopt;
        // A run at either end has a neighbour on one side only.
        if (k == 0 || end == t.size()) return std::nullopt;
        const char before = t[k - 1], after = t[end];
        const bool forgivable = (isLetter(before) || isDigit(before)) && (isLetter(after) || isDigit(after)) &&
                                !(isDigit(before) && isDigit(after));
        if (!forgivable) return std::nullopt;
        k = end;
    }
    return out;
}

bool HasNoLetter(const std::string& text) {
    for (char c : text)
        if (isLetter(c)) return false;
    return true;
}

}  // namespace radphys::host
