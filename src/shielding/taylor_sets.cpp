// Taylor build-up coefficient sets.
//
// Four tables of kTaylorSlots slots by kTaylorRows rows; a load clears one
// slot and copies rows 0..n of the host's four arrays into it, row 0 keeping
// the entry count and the slot number as the host passed them.
//
// The slot (b[0]) and the row count (n = a[0] + 1, truncated toward zero)
// arrive as doubles. Both are range-checked as doubles before any conversion,
// so that no value, however large, infinite or NaN, reaches an undefined
// float-to-int conversion:
//  - a slot outside 0..100 is refused with kTaylorSetRefused and nothing is
//    written (it would land outside the store);
//  - n above 500, or NaN, is refused likewise, before the slot is cleared
//    (rows beyond 500 do not exist);
//  - n below 0 clears the slot and returns 0, storing nothing.
#include "shielding/taylor_sets.h"

#include "base/capacities.h"

namespace radphys {

namespace {

constexpr int32_t kTaylorArrays = 4;

double gTaylorSets[kTaylorArrays][kTaylorSlots][kTaylorRows] = {};

}  // namespace

int32_t LoadTaylorSet(const double* a, const double* b, const double* c, const double* d) {
    // Truncation toward zero gives 0..kTaylorSlots-1 exactly for (-1, kTaylorSlots).
    const double slotValue = b[0];
    if (!(slotValue > -1.0 && slotValue < static_cast<double>(kTaylorSlots))) return kTaylorSetRefused;
    const double lastRowValue = a[0] + 1.0;
    if (!(lastRowValue < static_cast<double>(kTaylorRows))) return kTaylorSetRefused;

    const auto slot = static_cast<int32_t>(slotValue);
    for (int32_t t = 0; t < kTaylorArrays; ++t)
        for (int32_t r = 0; r < kTaylorRows; ++r) gTaylorSets[t][slot][r] = 0.0;
    // Truncation gives a negative n exactly for values at or below -1.
    if (lastRowValue <= -1.0) return kTaylorSetStored;

    const auto lastRow = static_cast<int32_t>(lastRowValue);
    const double* const arrays[kTaylorArrays] = {a, b, c, d};
    for (int32_t t = 0; t < kTaylorArrays; ++t)
        for (int32_t r = 0; r <= lastRow; ++r) gTaylorSets[t][slot][r] = arrays[t][r];
    return kTaylorSetStored;
}

double TaylorCoefficient(int32_t array, int32_t slot, int32_t row) {
    if (array < 0 || array >= kTaylorArrays || slot < 0 || slot >= kTaylorSlots || row < 0 || row >= kTaylorRows)
        return 0.0;
    return gTaylorSets[array][slot][row];
}

}  // namespace radphys
