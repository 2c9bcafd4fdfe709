// Index sort: a permutation that lists a list of doubles in ascending order
// without moving the doubles.
#pragma once

#include <cstdint>

#include "status_codes.h"

namespace radphys {

inline constexpr int32_t kIndexSortDone = 0;

// Writes index[1..n] so that values[index[1]] <= ... <= values[index[n]]
// (element 0 of either array is never touched; n < 1 writes nothing).
//
// Quicksort of the index table with a median-of-three pivot, straight
// insertion for ranges of at most 7 elements, and an explicit stack of
// pending ranges instead of recursion. Pushing the longer part and going on
// with the shorter keeps at most log2(n) ranges pending, so the stack of
// kSortStackPairs pairs cannot run out in practice; if it did, the result is
// kIndexSortStackExhausted and index[1..n] is a permutation that is not fully
// sorted. Comparisons are exact; the order given to equal values is the one
// these steps produce (ranges of at most 7 keep the original order; longer
// ones need not).
int32_t IndexSort(const double* values, int32_t* index, int32_t n);

// The same with a smaller pending-range stack (1..kSortStackPairs pairs), so
// that the exhausted-stack path can be exercised.
int32_t IndexSortWithStack(const double* values, int32_t* index, int32_t n, int32_t stackPairs);

}  // namespace radphys
