// The table `radphys decay` prints, computed from its arguments: shared by
// the command and the web API, so both give the same numbers.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "arguments.h"
#include "decay_quantities.h"
#include "library.h"

// The options of `radphys decay` that take a value, and its flags.
const std::set<std::string>& DecayValueOptions();
const std::set<std::string>& DecayFlagOptions();

struct DecayResultTable {
    std::string mode;                      // "activity", "mass", "dose", "toxicity", "heat", "decays"
    std::string unit;                      // of the results, as shown: "Bq", "mCi", "W"
    std::string timeUnit;                  // of the times: "y"
    std::vector<double> times;             // in timeUnit
    std::vector<QuantityColumn> columns;   // per nuclide (or component), then the total(s)
    std::vector<std::string> unevaluated;  // nuclides without mean decay energies (heat)
    std::string leftOutNote;               // heat members with no heat to speak of, left out (empty: none)
    std::string daughtersNote;             // daughters the first row leaves out (empty: none)
};

// Reads the parents (typed, or --from an inventory file), the time grid, the mode and the units from `a` (as the
// command line gives them), runs the decay and derives the columns. Leaves
// the library's decay store empty. Throws InputError or LibraryError.
DecayResultTable ComputeDecayTable(const radphys::host::RadphysLibrary& lib, const Arguments& a);
