// What one DECAY call on an empty store must store in mass mode, from the
// plain per-path Bateman evaluation of the tests (decay_plain_bateman.h):
// every listed nuclide's amount at every time point, in the store's
// normalisation. The fuzzer compares the library's cells with it.
//
// The semantics of the stored amounts live in this one function, so a change
// of what DECAY stores (masses carried down the chain, or atoms weighted by
// each member's own atomic mass) is a change here and in the plain solver.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "decay/decay_paths.h"
#include "decay_plain_bateman.h"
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
    // Listed: above 1e-25 g at some time point. The store scales every call
    // so that its listed amounts at the first time point total the amount.
    double firstPointTotal = 0.0;
    listedCount = 0;
    for (auto& [row, c] : byRow) {
        for (double v : c.amount) c.largest = std::max(c.largest, v);
        if (c.largest > 1e-25) {
            ++listedCount;
            firstPointTotal += c.amount[0];
        }
    }
    const double scale = amount / firstPointTotal;
    for (auto& [row, c] : byRow) {
        if (!(c.largest > 1e-25)) continue;
        const auto& n = radphys::kNuclideRows[row];
        PlainColumn& out = columns[10000 * n.atomicNumber + 1000 * n.isomer + n.massNumber];
        out.largest = c.largest * scale;
        out.amount = c.amount;
        for (double& v : out.amount) v *= scale;
    }
    return true;
}

}  // namespace radphys_fuzz
