// What `radphys decay` and `radphys spectrum` share: reading the parents of
// a mixture and the time grid from the arguments, and running DECAY for each
// parent on one grid into an empty store.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "large_table_allocator.h"

#include "arguments.h"
#include "command.h"
#include "nuclide_names.h"
#include "units.h"

struct Parent {
    NuclideIdentity id;
    std::string name;
    double grams;
};

// The parents: NUCLIDE=AMOUNT... (a mass or an activity each), or a single
// NUCLIDE with an optional --mass, --activity or --amount (default 1 g when
// `allowSingle`). Throws InputError (exit 2) or LibraryError (exit 1).
std::vector<Parent> ParseParents(const RadphysLibrary& lib, const Arguments& a, bool allowSingle);

// The parents, then the short-lived descendants that each brings in
// equilibrium (--equilibrium; see equilibrium_start.h). Clears the library's
// decay store. Throws LibraryError.
std::vector<Parent> WithEquilibriumStart(const RadphysLibrary& lib, const std::vector<Parent>& parents);

// What a table at `seconds` leaves out when the parents start alone: the
// daughters short of equilibrium (daughters_grown_in.h) named, with what they
// would add in equilibrium when the mode has a figure for it (activity, heat,
// dose; `shown` is the table's total at that time in base units, for
// comparison). "" when every daughter has grown in. Clears the decay store.
std::string DaughtersNote(const RadphysLibrary& lib, const std::vector<Parent>& parents, double seconds,
                          const std::string& mode, double shown);

struct TimeGrid {
    double start = 0;     // s
    double end = 0;       // s
    int32_t points = 0;
    Quantity endTyped;    // --end as typed: its unit is the default time unit
};

// --end (required, above 0), --start (0 <= start < end) and --points
// (1..1000). Throws InputError naming the argument.
TimeGrid ParseTimeGrid(const Arguments& a, int32_t defaultPoints, bool allowStart);

// The decay table: 1001 rows x 301 columns, row 0 the nuclide codes, column
// 0 the times.
struct DecayTable {
    static constexpr int32_t kRows = 1001;
    static constexpr int32_t kColumns = 301;
    std::vector<double, LargeTableAllocator<double>> cells =
        std::vector<double, LargeTableAllocator<double>>(static_cast<size_t>(kRows) * kColumns);
    int32_t columns = 0;
    double at(int32_t row, int32_t column) const { return cells[static_cast<size_t>(row) * kColumns + column]; }
    NuclideIdentity nuclide(int32_t column) const;
};

// RESETMEM, then DECAY for every parent on the grid in `mode` (1 mass,
// 2 activity, 3 dose rate, 4 toxicity). The store keeps the mixture
// afterwards (the caller clears it). Throws LibraryError naming the parent
// and the meaning of DECAY's status.
DecayTable RunDecay(const RadphysLibrary& lib, const std::vector<Parent>& parents, const TimeGrid& grid,
                    int32_t mode);
