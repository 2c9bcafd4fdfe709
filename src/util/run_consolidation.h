// Runs of equal values in an ordered list.
#pragma once

#include <cstdint>

namespace radphys {

// For values[1..n], already in ascending or descending order: runStarts[r] is
// the position of the first element of run r, runPositions[i] the number of
// elements that precede element i within its run (0 for a run's first
// element). Neighbours belong to one run only when they are exactly equal, so
// a NaN always forms a run of its own. Returns the number of runs.
//
// runStarts[1] = 1 is always written and the result is at least 1, even for
// n < 1, which writes no run position. runStarts needs room for n elements
// beyond element 0 (every element may start a run).
//
// A caller merges each run into its head by adding element k into element
// k - runPositions[k] wherever runPositions[k] > 0.
int32_t ConsolidateRuns(const double* values, int32_t* runStarts, int32_t* runPositions, int32_t n);

}  // namespace radphys
