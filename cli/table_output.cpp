#include "table_output.h"

#include <algorithm>
#include <cctype>

#include "host_error.h"

namespace {

// "inf", "-inf", "nan", "-nan(ind)": what printf makes of a number that is
// none. Each command checks its results where it computes them; this is the
// last guard, so that no table ever shows one as a result.
bool isNonFiniteText(const std::string& cell) {
    std::string t;
    for (char c : cell) t += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (!t.empty() && (t[0] == '-' || t[0] == '+')) t.erase(0, 1);
    return t == "inf" || t == "infinity" || t == "nan" || t.rfind("nan(", 0) == 0;
}

std::string csvField(const std::string& s) {
    if (s.find_first_of(",\"\n") == std::string::npos) return s;
    std::string q = "\"";
    for (char c : s) {
        if (c == '"') q += '"';
        q += c;
    }
    return q + "\"";
}

}  // namespace

void TextTable::print(FILE* out, bool csv) const {
    for (const auto& r : rows_)
        for (const std::string& cell : r)
            if (isNonFiniteText(cell))
                throw radphys::host::LibraryError("a result is not a finite number ('" + cell +
                                                  "'); nothing is printed");
    if (csv) {
        auto line = [&](const std::vector<std::string>& cells) {
            for (size_t k = 0; k < cells.size(); ++k)
                std::fprintf(out, "%s%s", k ? "," : "", csvField(cells[k]).c_str());
            std::fputc('\n', out);
        };
        line(headers_);
        for (const auto& r : rows_) line(r);
        return;
    }
    std::vector<size_t> width(headers_.size(), 0);
    for (size_t k = 0; k < headers_.size(); ++k) width[k] = headers_[k].size();
    for (const auto& r : rows_)
        for (size_t k = 0; k < r.size() && k < width.size(); ++k) width[k] = std::max(width[k], r[k].size());
    auto line = [&](const std::vector<std::string>& cells) {
        for (size_t k = 0; k < cells.size() && k < width.size(); ++k)
            std::fprintf(out, k ? "  %*s" : "%-*s", static_cast<int>(width[k]), cells[k].c_str());
        std::fputc('\n', out);
    };
    line(headers_);
    for (const auto& r : rows_) line(r);
}
