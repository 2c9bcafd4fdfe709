// The decay result store: the inventory of a mixture, accumulated over the
// DECAY calls that share one time grid, kept between calls until it is
// cleared. DECAY writes it; the inventory photon spectrum reads it.
#pragma once

#include <cstdint>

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

// One DECAY call's contribution, in the order its nuclides first became
// present: codes, times and the amount (g) of each nuclide at each time point.
// Sized to the call list's own capacity, so the list is the only limit.
struct CallTable {
    int32_t nuclideCount = 0;  // L, listed nuclides
    int32_t pointCount = 0;    // H, time points
    int32_t code[kMaxCallNuclides];
    double time[kMaxTimePoints];
    double amount[kMaxCallNuclides][kMaxTimePoints];  // [nuclide][time point - 1]
};

// Results of MergeCall and CheckMassBalance.
inline constexpr int32_t kStoreOk = 0;
// The mass at the last time point no longer matches what was put in.
inline constexpr int32_t kMassBalanceFailed = -8;
// The merge would need a result column beyond the table's 300: refused.
inline constexpr int32_t kResultColumnsExhausted = -15;

// A merged nuclide code at or above this (Z of 100 or more, or the
// spontaneous-fission sink row) is never carried into the store.
inline constexpr int32_t kFirstUncarriedCode = 1000000;
// Relative mismatch that the mass balance tolerates.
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
// Sum of the parent amounts (g) merged since the store was last cleared.
double StoredInputTotal();

// ---- the grid ----------------------------------------------------------------

const RememberedGrid& StoredGrid();
void RememberGrid(const RememberedGrid& grid);

// ---- writing -----------------------------------------------------------------

// Adds one call's amounts to the store (first 98 listed nuclides, codes of a
// million or more skipped), rescales the touched columns so that the call's
// first time point totals `parentAmount`, and adds `parentAmount` to the
// input total. When the call would need more than 300 result columns it
// changes nothing and returns kResultColumnsExhausted.
int32_t MergeCall(const CallTable& call, double parentAmount);

// kMassBalanceFailed when the masses at the last time point differ from the
// input total by more than 1e-6 relative; kStoreOk otherwise.
int32_t CheckMassBalance();

// Empties the store: no result columns, input total 0, and no grid
// remembered (end and start time, point count and mode all 0). A merge
// refused for want of result columns (more than 300) changes nothing, so it
// needs no clear; the store keeps its earlier state.
// Clearing touches only the rows and columns written since the last clear,
// which are all that can hold anything but 0.
void ClearStore();

}  // namespace radphys
