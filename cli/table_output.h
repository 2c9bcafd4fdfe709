// Tables for the terminal (aligned columns) or for spreadsheets (--csv).
//
// The cells are kept as text in one growing buffer (no string per cell),
// numbers are formatted straight into it, and the table is written with one
// stream write per block of output: a 1000 x 23 table of decay results costs
// far less to print than the command takes to start.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

class TextTable {
public:
    // How a number cell is written: every digit of the double (the shortest
    // text that reads back to it, for programs), or six significant digits
    // ("%.6g", for people).
    enum class Digits { kRoundTrip, kSix };

    explicit TextTable(const std::vector<std::string>& headers);
    void addRow(const std::vector<std::string>& cells);
    // A row cell by cell: beginRow, then cell or number per cell.
    void beginRow();
    void cell(std::string_view text);
    void number(double value, Digits digits);
    // Aligned text with the numbers right-aligned, or CSV (RFC 4180 quoting).
    // Throws LibraryError, before writing anything, when a cell shows a
    // number that is none (inf, nan).
    void print(FILE* out, bool csv) const;

private:
    std::string text_;                // every cell's text, one after another
    std::vector<size_t> ends_;        // where each cell ends in text_
    std::vector<size_t> rowEnds_;     // the cells up to the end of each row; row 0 is the header
};
