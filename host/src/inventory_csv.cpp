/*
 * Turns an inventory text of NUCLIDE,AMOUNT[,UNIT] rows into InventoryRow values, and writes such
 * rows back as text. ReadInventoryCsv loads a whole file, capped at kMaxInventoryFileBytes, and
 * passes the text to ParseInventoryCsv, which walks it line by line. Blank and # lines are
 * skipped, a leading header row of words is dropped, and each other row is split by fieldsOf. Its
 * nuclide is resolved against the library, and its amount becomes grams: atomAmount handles moles
 * and atoms, and ParseAmount with GramsOfAmount handles everything else. InventoryCsvText writes
 * each row in the unit it was typed in, or else in grams.
 */
#include "inventory_csv.h"

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "decay_inputs.h"
#include "host_error.h"
#include "result_units.h"
#include "units.h"

namespace radphys::host {

namespace {

// Moves two indices inward past whitespace, so an all-blank text gives an empty string.
std::string trimmed(const std::string& text) {
    size_t b = 0, e = text.size();
    while (b < e && std::isspace(static_cast<unsigned char>(text[b]))) ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(text[e - 1]))) --e;
    return text.substr(b, e - b);
}

// The fields of one row: split at commas (tabs when the row has no comma),
// each trimmed and freed of surrounding double quotes ("" inside stands for ").
std::vector<std::string> fieldsOf(const std::string& row, const std::string& where) {
    // A tab separates only when the row has no comma and at least one tab, so "Cs-137\t1,5" still
    // splits at the comma, into "Cs-137\t1" and "5".
    const char separator = row.find(',') == std::string::npos && row.find('\t') != std::string::npos ? '\t' : ',';
    std::vector<std::string> fields;
    std::string field;
    bool quoted = false;
    for (size_t k = 0; k < row.size(); ++k) {
        const char c = row[k];
        if (quoted) {
            // Inside quotes a doubled quote adds one quote and skips the second. A lone quote
            // closes the field, and any text after it is appended unquoted, so "a"b yields ab.
            if (c == '"' && k + 1 < row.size() && row[k + 1] == '"') {
                field += '"';
                ++k;
            } else if (c == '"') {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == '"' && trimmed(field).empty()) {
            field.clear();
            quoted = true;
        } else if (c == separator) {
            fields.push_back(trimmed(field));
            field.clear();
        } else {
            field += c;
        }
    }
    // A row that ends inside quotes is refused rather than taken as one long field.
    if (quoted) throw InputError(where + ": a quote opened and never closed");
    fields.push_back(trimmed(field));
    // Spreadsheets pad rows with empty trailing fields.
    while (fields.size() > 1 && fields.back().empty()) fields.pop_back();
    return fields;
}

bool startsLikeNumber(const std::string& text) {
    // Only the first character is checked (a digit, a point or a sign), so "-x" passes here;
    // whether the whole text is a number is left to the parsers.
    const char c = text.empty() ? '\0' : text[0];
    return std::isdigit(static_cast<unsigned char>(c)) || c == '.' || c == '+' || c == '-';
}

// An amount in moles or atoms ("1 mol", "3e20 atoms", "num"): its value in
// that unit, the unit, and the grams of the nuclide it stands for.
bool atomAmount(const std::string& amount, NuclideIdentity id, const std::string& where, InventoryRow& out) {
    const char* begin = amount.c_str();
    char* stop = nullptr;
    // strtod only finds where the leading number ends and its value is discarded; ParsePlainNumber
    // reads the number below.
    std::strtod(begin, &stop);
    const size_t end = static_cast<size_t>(stop - begin);
    std::string unit = trimmed(amount.substr(end));
    for (char& c : unit) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (unit == "num" || unit == "number") unit = "atoms";
    // Any other unit returns false without throwing, so the caller falls back to ParseAmount for
    // activity and mass units.
    if (unit != "mol" && unit != "mmol" && unit != "umol" && unit != "nmol" && unit != "atoms" && unit != "atom")
        return false;
    const double value = ParsePlainNumber(trimmed(amount.substr(0, end)), where + ": amount");
    const ResultUnit as = ParseResultUnit(unit, ResultQuantity::Mass, where);
    // Converting one gram gives units per gram. If one gram were 0.0073 mol, then 2 mol becomes 2
    // / 0.0073, about 274 g.
    const double unitsPerGram = ConvertResult(1.0, as, id);
    out.typed = value;
    out.typedUnit = as.shown;
    out.grams = value / unitsPerGram;
    return true;
}

}  // namespace

std::vector<InventoryRow> ParseInventoryCsv(const RadphysLibrary& lib, const std::string& text,
                                            const std::string& name) {
    std::vector<InventoryRow> rows;
    std::istringstream in(text);
    std::string line;
    size_t number = 0;
    bool first = true;
    while (std::getline(in, line)) {
        ++number;
        if (number == 1 && line.rfind("\xEF\xBB\xBF", 0) == 0) line.erase(0, 3);  // a spreadsheet's BOM
        // getline splits only at LF, so a CR left by CRLF line ends is removed here.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const std::string bare = trimmed(line);
        if (bare.empty() || bare[0] == '#') continue;
        const std::string where = name + ":" + std::to_string(number);
        std::vector<std::string> f = fieldsOf(bare, where);
        // first turns false at the first row that is neither blank nor a comment, so only that row
        // can be taken as a header.
        const bool wasFirst = first;
        first = false;
        // A first row of words ("nuclide,quantity,unit") is a header.
        if (wasFirst && f.size() >= 2 && !startsLikeNumber(f[1]) && !ParseNuclideName(f[0])) continue;
        // After trailing empty fields are dropped, "Cs-137,5,Bq,," still counts as 3 fields. A row
        // needs 2 or 3 fields, and the first two must not be empty.
        if (f.size() < 2 || f.size() > 3 || f[0].empty() || f[1].empty())
            throw InputError(where + ": write NUCLIDE,AMOUNT[,UNIT] (Cs-137,3.7e10,Bq or Co-60,10 mCi), not '" +
                             bare + "'");
        InventoryRow row;
        row.line = number;
        if (!ParseNuclideName(f[0]))
            throw InputError(where + ": '" + f[0] + "' is not a nuclide name (Cs-137, Co-60, Ba-137m)");
        row.id = ResolveNuclideName(lib, f[0], where);
        // A third field is joined to the amount with a space, so Co-60,10,mCi parses like Co-60,10
        // mCi.
        const std::string amount = f.size() == 3 ? f[1] + " " + f[2] : f[1];
        if (f.size() == 3 && !startsLikeNumber(f[1]))
            throw InputError(where + ": the amount of " + f[0] + " is a number, not '" + f[1] + "'");
        // Library errors are rethrown with the file:line prefix. InputErrors pass through
        // unchanged, because their messages are built with where.
        try {
            if (!atomAmount(amount, row.id, where, row)) {
                const Amount a = ParseAmount(amount, where + ": amount of " + f[0]);
                row.typed = a.value;
                row.typedUnit = a.isActivity ? "Bq" : "g";
                row.bare = a.bare;
                row.grams = GramsOfAmount(lib, row.id, a, where + ": " + f[0]);
            } else if (!(row.grams > 0) || !(row.typed > 0)) {
                throw InputError(where + ": the amount of " + f[0] + " must be above 0");
            }
        } catch (const LibraryError& e) {
            throw LibraryError(where + ": " + e.what());
        }
        rows.push_back(row);
    }
    // A text holding only blanks, comments or a header is an error, so a successful call never
    // returns an empty list.
    if (rows.empty()) throw InputError(name + ": no inventory rows (NUCLIDE,AMOUNT[,UNIT] per line)");
    return rows;
}

std::vector<InventoryRow> ReadInventoryCsv(const RadphysLibrary& lib, const std::string& path) {
    // Binary mode means no newline translation, so CR handling is left to the parser.
    std::ifstream in(path, std::ios::binary);
    if (!in) throw InputError("cannot read the inventory file '" + path + "'");
    std::string text;
    char buffer[65536];
    // The condition also admits a final short read, whose gcount bytes are appended. The check
    // after each chunk stops at most one 64 KiB chunk past the limit.
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        text.append(buffer, static_cast<size_t>(in.gcount()));
        if (text.size() > kMaxInventoryFileBytes)
            throw InputError(path + ": larger than " + std::to_string(kMaxInventoryFileBytes >> 20) +
                             " MiB; is it an inventory (NUCLIDE,AMOUNT[,UNIT] per line)?");
    }
    return ParseInventoryCsv(lib, text, path);
}

std::string InventoryCsvText(const std::vector<InventoryRow>& rows) {
    std::string out = "nuclide,amount,unit\n";
    for (const InventoryRow& r : rows) {
        // A row with no unit, or one marked bare, is written as its grams with unit g; otherwise
        // its typed value and unit are kept.
        const bool asTyped = !r.typedUnit.empty() && !r.bare;
        out += NuclideName(r.id.z, r.id.a, r.id.i) + "," + RoundTripNumber(asTyped ? r.typed : r.grams) + "," +
               (asTyped ? r.typedUnit : std::string("g")) + "\n";
    }
    return out;
}

}  // namespace radphys::host
