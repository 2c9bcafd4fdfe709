// Tables for the terminal (aligned columns) or for spreadsheets (--csv).
#pragma once

#include <cstdio>
#include <string>
#include <vector>

class TextTable {
public:
    explicit TextTable(std::vector<std::string> headers) : headers_(std::move(headers)) {}
    void addRow(std::vector<std::string> cells) { rows_.push_back(std::move(cells)); }
    // Aligned text with the numbers right-aligned, or CSV (RFC 4180 quoting).
    void print(FILE* out, bool csv) const;

private:
    std::vector<std::string> headers_;
    std::vector<std::vector<std::string>> rows_;
};
