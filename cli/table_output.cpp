#include "table_output.h"

#include <algorithm>

namespace {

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
