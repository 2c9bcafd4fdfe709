/*
 * Collects a table's cells in one text buffer and writes it either as CSV or as space-aligned
 * columns. TextTable stores each cell's end offset in ends_ and each row's end as a cell count in
 * rowEnds_, so a cell's text is the slice between two neighbouring ends. Row 0, begun by the
 * constructor, is the header and fixes the column count. print first scans every body cell for a
 * non-finite number and throws before any output; it then streams through Writer, which writes in
 * 64 KiB blocks and flushes the rest when it goes out of scope.
 */
#include "table_output.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>

#include "host_error.h"

namespace {

// "inf", "-inf", "nan", "-nan(ind)": what printf makes of a number that is
// none. Each command checks its results where it computes them; this is the
// last guard, so that no table ever shows one as a result.
bool isNonFiniteText(std::string_view cell) {
    // The sign goes first, so "-nan(ind)" and "+inf" are tested as "nan(ind)" and "inf".
    if (!cell.empty() && (cell[0] == '-' || cell[0] == '+')) cell.remove_prefix(1);
    // Only a cell that starts with i or n can be one: numbers and most words pass at once.
    if (cell.empty()) return false;
    const char first = static_cast<char>(std::tolower(static_cast<unsigned char>(cell[0])));
    if (first != 'i' && first != 'n') return false;
    // Lowercased, so "INF" and "NaN" match too, while "nickel" passes the first-letter test but
    // fails all four comparisons.
    std::string t;
    for (char c : cell) t += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return t == "inf" || t == "infinity" || t == "nan" || t.rfind("nan(", 0) == 0;
}

// Output gathered in a buffer and written in blocks.
class Writer {
public:
    explicit Writer(FILE* out) : out_(out) { buffer_.reserve(kBlock + 256); }
    ~Writer() { flush(); }
    void put(std::string_view s) {
        buffer_.append(s);
        // Only this overload checks the block size; single characters and padding wait for the
        // next string put or the final flush.
        if (buffer_.size() >= kBlock) flush();
    }
    void put(char c) { buffer_.push_back(c); }
    void pad(size_t n) { buffer_.append(n, ' '); }
    void flush() {
        if (!buffer_.empty()) std::fwrite(buffer_.data(), 1, buffer_.size(), out_);
        buffer_.clear();
    }

private:
    static constexpr size_t kBlock = 1 << 16;
    FILE* out_;
    std::string buffer_;
};

bool needsQuotes(std::string_view s) {
    for (char c : s)
        if (c == ',' || c == '"' || c == '\n') return true;
    return false;
}

void putCsvField(Writer& w, std::string_view s) {
    if (!needsQuotes(s)) {
        w.put(s);
        return;
    }
    w.put('"');
    // Each quote is doubled inside the quoted field: a"b is written as "a""b".
    for (char c : s) {
        if (c == '"') w.put('"');
        w.put(c);
    }
    w.put('"');
}

}  // namespace

TextTable::TextTable(const std::vector<std::string>& headers) {
    beginRow();
    for (const std::string& h : headers) cell(h);
}

void TextTable::addRow(const std::vector<std::string>& cells) {
    beginRow();
    for (const std::string& c : cells) cell(c);
}

// Headers {"Nuclide","Rate"} leave text_ "NuclideRate", ends_ {7,11} and rowEnds_ {2}; a row begun
// here stays empty until cell() moves its end forward.
void TextTable::beginRow() { rowEnds_.push_back(ends_.size()); }

void TextTable::cell(std::string_view text) {
    text_.append(text);
    ends_.push_back(text_.size());
    rowEnds_.back() = ends_.size();
}

void TextTable::number(double value, Digits digits) {
    char buffer[64];
    size_t length = 0;
    // With kSix, nan and inf are left to snprintf, whose spelling varies by runtime, which is why
    // isNonFiniteText also accepts forms such as "nan(ind)". For example, 1234567 gives
    // "1.23457e+06". A negative snprintf return leaves an empty cell.
    if (digits == Digits::kSix) {
        const int n = std::snprintf(buffer, sizeof buffer, "%.6g", value);
        length = n > 0 ? static_cast<size_t>(n) : 0;
    } else if (std::isnan(value)) {
        length = 3;
        std::copy_n("nan", 3, buffer);
    } else if (std::isinf(value)) {
        const std::string_view t = value > 0 ? "inf" : "-inf";
        length = t.size();
        std::copy(t.begin(), t.end(), buffer);
    } else {
        length = static_cast<size_t>(
            std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general).ptr - buffer);
    }
    cell(std::string_view(buffer, length));
}

void TextTable::print(FILE* out, bool csv) const {
    auto text = [&](size_t k) {
        const size_t begin = k ? ends_[k - 1] : 0;
        return std::string_view(text_).substr(begin, ends_[k] - begin);
    };
    // The scan starts at the first body cell, so header text is never refused. Because it throws
    // before w exists, nothing is written.
    for (size_t k = rowEnds_.front(); k < ends_.size(); ++k)
        if (isNonFiniteText(text(k)))
            throw radphys::host::LibraryError("a result is not a finite number ('" + std::string(text(k)) +
                                              "'); nothing is printed");
    Writer w(out);
    const size_t columns = rowEnds_.front();
    // CSV writes every cell of each row, including any beyond the header count.
    if (csv) {
        size_t first = 0;
        for (size_t end : rowEnds_) {
            for (size_t k = first; k < end; ++k) {
                if (k > first) w.put(',');
                putCsvField(w, text(k));
            }
            w.put('\n');
            first = end;
        }
        return;
    }
    // Aligned output drops the cells past the header count. Each width is the longest text in that
    // column, header included.
    std::vector<size_t> width(columns, 0);
    size_t first = 0;
    for (size_t end : rowEnds_) {
        for (size_t k = first; k < end && k - first < columns; ++k) width[k - first] = std::max(width[k - first], text(k).size());
        first = end;
    }
    first = 0;
    for (size_t end : rowEnds_) {
        for (size_t k = first; k < end && k - first < columns; ++k) {
            const std::string_view t = text(k);
            const size_t pad = width[k - first] > t.size() ? width[k - first] - t.size() : 0;
            // With widths {6,4}, the row "Co-60","1.5" becomes "Co-60" plus one space, then three
            // spaces and "1.5".
            if (k == first) {  // the first column left-aligned, the others right-aligned after two spaces
                w.put(t);
                w.pad(pad);
            } else {
                w.pad(2 + pad);
                w.put(t);
            }
        }
        w.put('\n');
        first = end;
    }
}
