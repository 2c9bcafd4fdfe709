// An inventory from a file: one nuclide per row with its amount, as a waste
// record, a spreadsheet export or another decay package writes it.
//
//   nuclide,amount,unit        <- an optional header row (any words)
//   Cs-137,3.7e10,Bq           <- amount and unit in two fields
//   Co-60,10 mCi               <- or the amount with its unit in one field
//   Sr-90,2.5                  <- a bare amount is Bq, as everywhere
//   # a comment line; blank lines are skipped
//   U-238,1,mol                <- also mol, mmol, umol, nmol, and atoms (num)
//
// Fields are separated by commas (or tabs), spaces around them are dropped,
// and a field may stand in double quotes. Activities take Bq or Ci with
// their prefixes, masses g with its prefixes; a stable nuclide is given by
// mass or by atoms. A nuclide listed twice adds up, as on the command line.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "library.h"
#include "nuclide_names.h"

namespace radphys::host {

// Largest inventory file read (bytes): far beyond any inventory, small
// enough that a wrong file is refused rather than read into memory.
inline constexpr size_t kMaxInventoryFileBytes = size_t{16} << 20;

struct InventoryRow {
    NuclideIdentity id;
    double grams = 0;         // the amount as a mass (what DECAY takes)
    double typed = 0;         // the amount as written, in `typedUnit`
    std::string typedUnit;    // "Bq" or "g" (any prefix written), "mol", "mmol" .. or "atoms"
    bool bare = false;        // no unit was written (read as Bq)
    size_t line = 0;          // 1-based line of the file
};

// Reads the rows of `text`; `name` (the file's name) leads every message:
// "inventory.csv:4: 'Cs137x' is not a nuclide name". Throws InputError for a
// row that cannot be read, an amount that is not above 0, an activity of a
// stable nuclide or a file without rows; LibraryError for a nuclide that is
// not in the data set.
std::vector<InventoryRow> ParseInventoryCsv(const RadphysLibrary& lib, const std::string& text,
                                            const std::string& name);

// Reads the file at `path` (InputError when it cannot be read or is larger
// than kMaxInventoryFileBytes).
std::vector<InventoryRow> ReadInventoryCsv(const RadphysLibrary& lib, const std::string& path);

// Writes rows back as CSV with a header ("nuclide,amount,unit"), each amount
// as written (or in g when it was given in no unit of its own), in full
// precision: what ParseInventoryCsv reads back to the same grams.
std::string InventoryCsvText(const std::vector<InventoryRow>& rows);

}  // namespace radphys::host
