// What one DECAY call on an empty store must store in mass mode, from the
// plain per-path Bateman evaluation of the tests (decay_plain_bateman.h):
// every nuclide's true mass at every time point, the parent-equivalent amount
// of the plain sum times M(member)/M(parent), since the store counts atoms.
// The fuzzer compares the library's cells with it.
//
// The semantics of the stored amounts live in this one function. The plain
// sum cancels where the library's solver does not (deep members at early
// times); the fuzzer's tolerance (1e-9 of the amount) and its skipping of
// chains the plain sum refuses (equal decay constants) keep that residue
// from counting as a fault.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "decay/decay_paths.h"
#include "support/decay_plain_bateman.h"
#include "nuclides/nuclide_table.h"

namespace radphys_fuzz {

struct PlainColumn {
    std::vector<double> amount;  // per time point
    double largest = 0.0;
};

// Amounts by nuclide code at the given times; false when the plain solver
// refuses the chain (equal decay constants) or the chain cannot be built.
inline bool PlainStoredAmounts(int32_t z, int32_t a, int32_t i, double amount, double end,
                               const std::vector<double>& times, std::map<int32_t, PlainColumn>& columns,
                               int32_t& listedCount) {
    static radphys::DecayPaths paths;  // large: not on the stack
    if (radphys::BuildDecayPaths(z, a, i, paths) != radphys::kPathsBuilt) return false;
    std::vector<double> inventory, cache;
    std::map<int32_t, PlainColumn> byRow;
    for (size_t n = 0; n < times.size(); ++n) {
        if (radphys::PlainSolve(paths, times[n], amount, end, inventory, cache) != radphys::kSolveOk) return false;
        for (size_t row = 0; row < inventory.size(); ++row) {
            if (inventory[row] == 0.0 && byRow.find(static_cast<int32_t>(row)) == byRow.end()) continue;
            PlainColumn& c = byRow[static_cast<int32_t>(row)];
            c.amount.resize(times.size(), 0.0);
            c.amount[n] = inventory[row];
        }
    }
    // Present: above 1e-25 g at some time point (the library also lists
    // members by their share of the activity; those are compared where the
    // library lists them).
    const double parentMass = radphys::kNuclideRows[paths.memberRow[0][0]].atomicMass;
    listedCount = 0;
    for (auto& [row, c] : byRow) {
        const auto& n = radphys::kNuclideRows[row];
        // The sink row has no atomic mass: its amount stays parent mass.
        const double toMass = n.atomicMass > 0.0 ? n.atomicMass / parentMass : 1.0;
        for (double& v : c.amount) v *= toMass;
        for (double v : c.amount) c.largest = std::max(c.largest, v);
        if (c.largest > 1e-25) ++listedCount;
        columns[10000 * n.atomicNumber + 1000 * n.isomer + n.massNumber] = c;
    }
    return true;
}

}  // namespace radphys_fuzz
