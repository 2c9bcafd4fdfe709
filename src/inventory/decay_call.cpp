// DECAY: one parent nuclide decayed over the store's time grid.
//
// The call checks its arguments and its own grid, takes the grid (end,
// start, points, mode) over when the store remembers none, unfolds
// the parent's decay paths, evaluates them at every time point, lists the
// nuclides found present (see call_list.h) in order of first appearance,
// merges them into the result store, checks the balance of atoms at the last
// time point and copies the store into the host's table in the unit of the
// mode.
//
// Where the behaviour had to be decided:
//  - The remembered grid is a state of its own. A grid is remembered by the
//    first call after a clear whose identity, amount and grid pass the
//    checks, whatever its end time (an end of 0 is a grid whose points all
//    lie at the start). A call refused by those checks (-2, -3, -4, -5)
//    changes nothing, neither the store nor the grid it remembers, so the
//    inventory spectrum keeps reading the rows the store was filled on. A
//    call with a valid grid that differs from the remembered one is -6 and
//    clears the store. Since a bad grid is never remembered, no call is
//    refused for an earlier call's grid.
//  - More than 1000 time points are refused with -4, by the same check as
//    fewer than 1: nothing is computed and the host's table is untouched.
//  - A merge that would need more than 300 result columns is refused with
//    -15 before anything changes: the store, its input total and the host's
//    table stay exactly as they were before the call. The check counts the
//    new codes that the first 98 listed nuclides (those below a code of a
//    million; the others are never carried) would add to the store.
//  - The call table has room for the distinct members of the data set's
//    largest chain at 1000 time points: a call never lists more nuclides
//    than its chain has, so the list never fills (status 12 is not
//    returned), and a chain too large for the solver's tables is refused
//    with 93 like one beyond the paths.
//  - A non-finite start or end fails like an inconsistent grid (-5), and an
//    amount that is not a positive finite number like one that is not
//    positive (-3): both would otherwise fill the store with NaN and report
//    success. An amount that would carry the store's total of parent amounts
//    above 1e300 g is refused with -3 as well, before anything changes, so
//    no sum of the store can leave the range of doubles.
//  - A geometric grid over so wide a range that its ratio is no finite
//    double, or a grid that rounds past the largest double at its end, is
//    laid out in logarithms or ends at the end time itself, so every time
//    point stays finite and the points ascend (see time_grid.cpp).
//  - The time grid is laid out even when the amount is at or below the
//    presence threshold (no chain is built then), so such a call writes the
//    same times again and changes only the store's input total.
//  - A cell whose conversion leaves the range of doubles (the activity of
//    1e300 g of a short-lived nuclide) is not handed over as an infinity:
//    the call returns -18 with the host's table all 0. Like a failed mass
//    balance, the call's amounts stay merged (the masses themselves are
//    finite), so the mixture's later calls in that mode fail the same way
//    until the store is cleared.
//  - Nothing is allocated per call or per time point: the paths, the
//    prepared chain, the call list and the call table live in fixed
//    module-level storage, which is sound because the host calls the
//    library one call at a time.
//  - The dose-rate mode (3) writes GETSV of each cell's activity; the
//    nuclide's photon sum is gathered once per column instead of once per
//    cell, which gives the same bits (see decay_output.cpp).
#include "inventory/decay_call.h"

#include <algorithm>
#include <cmath>

#include "inventory/call_list.h"
#include "inventory/decay_output.h"
#include "decay/decay_paths.h"
#include "decay/inventory_solver.h"
#include "inventory/result_store.h"
#include "decay/time_grid.h"
#include "base/capacities.h"
#include "nuclides/nuclide_lookup.h"
#include "nuclides/nuclide_table.h"

namespace radphys {
namespace {

struct CallWork {
    DecayPaths paths;
    PreparedChain chain;
    CallList list;
    CallTable table;
    double memberAmount[kMaxChainMembers];
};

CallWork work;

void ZeroHostTable(double* table) {
    std::fill(table, table + static_cast<size_t>(kDecayTableRows) * kDecayTableColumns, 0.0);
}

// Zeroes the cells of the host's table that the output step did not write
// (rows 0..H, columns 0..resultCount): together with it, every cell of the
// table is set, and none twice.
void ZeroBeyondWritten(double* table) {
    const int32_t points = StoredPointCount();
    const int32_t columns = StoredResultCount();
    for (int32_t r = 0; r <= points; ++r) {
        double* row = table + static_cast<size_t>(kDecayTableColumns) * r;
        std::fill(row + columns + 1, row + kDecayTableColumns, 0.0);
    }
    std::fill(table + static_cast<size_t>(kDecayTableColumns) * (points + 1),
              table + static_cast<size_t>(kDecayTableRows) * kDecayTableColumns, 0.0);
}

// Atomic mass of the parent for the balance of atoms; its mass number when
// it is absent from the data set (only an amount too small to be decayed
// gets this far then).
double ParentAtomicMass(int32_t z, int32_t a, int32_t i) {
    const ResolvedNuclide parent = LookupAnyIdentity(z, a, i);
    return parent.found() ? kNuclideRows[parent.row].atomicMass : static_cast<double>(a);
}

// The checks that leave the host's table and the store untouched, in their
// order. They judge the call's own grid: a remembered grid passed them when
// it was taken over, so a call on it passes them too.
int32_t CheckArguments(int32_t z, int32_t a, int32_t i, double amount, const RememberedGrid& grid) {
    if (!IdentityInRange(z, a, i)) return kNuclideNotFound;
    if (!(amount > 0.0) || !std::isfinite(amount)) return kDecayAmountNotPositive;
    if (grid.startTime > grid.endTime) return kDecayGridInconsistent;
    if (grid.pointCount < 1 || grid.pointCount > kMaxTimePoints) return kDecayPointCountInvalid;
    if (grid.startTime < 0.0 || grid.endTime < 0.0) return kDecayGridInconsistent;
    if (!std::isfinite(grid.startTime) || !std::isfinite(grid.endTime)) return kDecayGridInconsistent;
    return 0;
}

// Builds and evaluates the chain at every time point into the call table.
// 0, or the call's failing result.
int32_t EvaluateChain(int32_t z, int32_t a, int32_t i, double amount, double end, int32_t points) {
    const int32_t built = BuildDecayPaths(z, a, i, work.paths);
    if (built != kPathsBuilt) return built;
    // A chain beyond the prepared tables is refused like one beyond the paths.
    if (PrepareChain(work.paths, work.chain) != kSolveOk) return kDecayChainTooLarge;

    const int32_t members = work.chain.memberCount;
    StartCallList(work.list, &work.chain, points, work.table);
    for (int32_t n = 0; n < points; ++n) {
        SolveInventory(work.chain, work.table.time[n], amount, end, work.memberAmount);
        if (ListTimePoint(work.list, work.memberAmount, members, n, work.table) == kDecayListFull)
            return kDecayListFull;
    }
    AssignCodes(work.list, work.chain, work.table);
    return 0;
}

}  // namespace

int32_t Decay(double* table, int32_t z, int32_t a, int32_t i, double amount, double start, double end,
              int32_t points, int32_t mode) {
    const RememberedGrid own{end, start, points, mode, true};
    if (const int32_t refused = CheckArguments(z, a, i, amount, own); refused != 0) return refused;

    if (mode == kModeClear) {
        ZeroHostTable(table);
        ClearStore();
        return 0;
    }
    // A mixture shares one grid and mode; any change starts a new store.
    const RememberedGrid& grid = StoredGrid();
    if (grid.remembered &&
        (mode != grid.mode || points != grid.pointCount || end != grid.endTime || start != grid.startTime)) {
        ZeroHostTable(table);
        ClearStore();
        return kDecayGridChanged;
    }

    // The store's sums must stay far inside the range of doubles. Refused
    // like any amount the checks refuse: nothing changes, not even the grid.
    if (!(StoredInputTotal() + amount <= kMaxStoredTotal)) return kDecayAmountNotPositive;
    // The first call that passes every check after a clear fixes the grid
    // and the mode.
    if (!grid.remembered) RememberGrid(own);

    StartCallList(work.list, nullptr, points, work.table);
    work.table.parentAtomicMass = ParentAtomicMass(z, a, i);
    MakeTimeGrid(start, end, points, work.table.time);
    // An amount at or below the presence threshold lists nothing: only the
    // amount reaches the store's total.
    if (amount > kPresenceThreshold) {
        if (const int32_t failed = EvaluateChain(z, a, i, amount, end, points); failed != 0) {
            ZeroHostTable(table);
            return failed;
        }
    }

    if (MergeCall(work.table, amount) == kResultColumnsExhausted) return kResultColumnsExhausted;
    if (CheckMassBalance() == kMassBalanceFailed) {
        ZeroHostTable(table);
        return kMassBalanceFailed;
    }
    // The table is written once: the store's cells, then 0 everywhere else.
    bool finite = true;
    if (WriteStoredResults(table, mode, finite))
        ZeroBeyondWritten(table);
    else
        ZeroHostTable(table);
    if (!finite) {
        ZeroHostTable(table);
        return kResultOutOfRange;
    }
    return StoredResultCount();
}

}  // namespace radphys
