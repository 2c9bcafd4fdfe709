// Taylor-form build-up coefficient sets, stored for the host slot by slot.
#pragma once

#include <cstdint>

#include "status_codes.h"

namespace radphys {

// Results of StoreTaylorSet: kTaylorSetStored, or kTaylorSetRefused (slot
// outside 0..kTaylorSlots-1 or entry count beyond the slot's rows).
inline constexpr int32_t kTaylorSetStored = 0;

// a[0] holds the entry count m, b[0] the slot; elements 0..n of the four
// arrays, n = (int)(m + 1), become rows 0..n of the slot's four tables after
// the slot is cleared. n < 0 clears the slot and stores nothing.
int32_t LoadTaylorSet(const double* a, const double* b, const double* c, const double* d);

// Row `row` of coefficient array `array` (0..3 for a, b, c, d) in `slot`;
// 0 for an index outside the store. No routine of the library uses the sets;
// this is how they can be inspected.
double TaylorCoefficient(int32_t array, int32_t slot, int32_t row);

}  // namespace radphys
