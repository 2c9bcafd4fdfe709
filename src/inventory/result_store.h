// The decay result store: the inventory of a mixture, accumulated over the
// DECAY calls that share one time grid, kept between calls until it is
// cleared. DECAY writes it; the inventory photon spectrum reads it.
#pragma once

#include <algorithm>
#include <cstdint>

#include "status_codes.h"

#include "base/capacities.h"

namespace radphys {

// The grid (and output mode) that the store's contents belong to. Whether a
// grid is remembered is a state of its own, not read from the end time: a
// grid that ends at t = 0 (every point at the start, the parent alone) is as
// good a grid as any, and a store filled on it must refuse a call on another.
// Only a grid that passed DECAY's checks is ever remembered, so a remembered
// grid always has 1 to 1000 points and a finite start and end.
struct RememberedGrid {
    double endTime = 0.0;    // s
    double startTime = 0.0;  // s
    int32_t pointCount = 0;  // H, the number of time points
    int32_t mode = 0;        // output mode of the calls that fill the store
    bool remembered = false;
};

// Nuclides one call can list: no more than its chain's distinct members, so
// the call table needs no room beyond the largest chain of the data set.
inline constexpr int32_t kCallTableNuclides = std::min(kMaxCallNuclides, kMaxChainDistinctMembers);

// One DECAY call's contribution, in the order its nuclides first became
// present: codes, times and the amount (g) of each nuclide at each time point.
struct CallTable {
    int32_t nuclideCount = 0;  // L, listed nuclides
    int32_t pointCount = 0;    // H, time points
    // Atomic mass (u) of the call's parent; for an amount too small to be
    // decayed, of a parent absent from the data set, its mass number.
    double parentAtomicMass = 1.0;
    int32_t code[kCallTableNuclides];
    // Atomic mass (u) that turns each nuclide's amount into atoms: its own,
    // or for the spontaneous-fission sink the parent's (the sink's amount is
    // the mass of the parent atoms that fissioned).
    double atomicMass[kCallTableNuclides];
    double time[kMaxTimePoints];
    double amount[kCallTableNuclides][kMaxTimePoints];  // [nuclide][time point - 1]
};

// Results of MergeCall and CheckMassBalance: kStoreOk, kMassBalanceFailed
// (the atoms at the last time point no longer match what was put in) and
// kResultColumnsExhausted (the merge would need a result column beyond the
// table's 300: refused).
inline constexpr int32_t kStoreOk = 0;

// A merged nuclide code at or above this (Z of 100 or more, or the
// spontaneous-fission sink row) is never carried into the store; its atoms
// are counted in the balance as accounted for.
inline constexpr int32_t kFirstUncarriedCode = 1000000;
// Relative mismatch that the balance of atoms tolerates.
inline constexpr double kMassBalanceTolerance = 1e-6;

// Nuclide code 10000 Z + 1000 I + A, and back.
constexpr int32_t NuclideCode(int32_t z, int32_t a, int32_t i) { return 10000 * z + 1000 * i + a; }
struct DecodedCode {
    int32_t z, a, i;
};
DecodedCode DecodeNuclideCode(int32_t code);

// ---- read access (the inventory photon spectrum, DECAY's output step) ------

// Number of result columns; 0 when the store is empty.
int32_t StoredResultCount();
// Number of time points of the grid the store was filled on: the row of the
// last time point. 0 while no grid is remembered.
int32_t StoredPointCount();
// One cell of the result table: row 0 holds the nuclide codes, column 0 the
// times (s), the other cells masses (g). Row 0 column 0 and every cell
// outside the 1001 x 301 table read as 0.
double StoredResultCell(int32_t row, int32_t column);
// Row `row` (0 .. 1000) of the result table: 301 cells, laid out as the
// host's table rows.
const double* StoredResultRow(int32_t row);
// A number that changes whenever column c's cells may have changed (a merge
// into it, a clear); never the same for two different contents of a column.
uint64_t StoredColumnRevision(int32_t column);
// Sum of the parent amounts (g) merged since the store was last cleared.
double StoredInputTotal();

// ---- the grid ----------------------------------------------------------------

const RememberedGrid& StoredGrid();
void RememberGrid(const RememberedGrid& grid);

// ---- writing -----------------------------------------------------------------

// Adds one call's amounts (g) to the store: the first 98 listed nuclides,
// those with codes of a million or more counted as atoms not carried at the
// last time point instead of stored. Adds `parentAmount` to the input total
// and its atoms to the input atoms. The call's amounts already conserve the
// parent's atoms (the solver normalises the path weights), so nothing is
// rescaled. When the call would need more than 300 result columns it
// changes nothing and returns kResultColumnsExhausted.
int32_t MergeCall(const CallTable& call, double parentAmount);

// The balance on atoms at the last time point: the stored masses over their
// atomic masses, plus the atoms not carried (spontaneous fission, Z of 100
// or more), against the parent amounts over their atomic masses.
// kMassBalanceFailed when they differ by more than 1e-6 relative (real
// loss: listed nuclides beyond the 98 a merge carries); kStoreOk otherwise.
int32_t CheckMassBalance();

// Empties the store: no result columns, input total 0, and no grid
// remembered (end and start time, point count and mode all 0). A merge
// refused for want of result columns (more than 300) changes nothing, so it
// needs no clear; the store keeps its earlier state.
// Clearing touches only the rows and columns written since the last clear,
// which are all that can hold anything but 0.
void ClearStore();

}  // namespace radphys
