// One DECAY call: a parent decayed over the remembered time grid, merged
// into the result store and copied out in the unit of the output mode.
#pragma once

#include <cstdint>

#include "status_codes.h"

namespace radphys {

// The amount is not a positive finite number (kDecayAmountNotPositive), or it
// would carry the store's total of parent amounts beyond kMaxStoredTotal.
inline constexpr double kMaxStoredTotal = 1e300;  // g

// `table` is the host's 1001 x 301 doubles. Returns the number of result
// columns or one of DECAY's statuses (status_codes.h): a converted cell beyond
// the range of doubles (kResultOutOfRange) leaves the host's table all 0 and
// the call's amounts merged; a chain that cannot be built is
// kDecayNuclideAbsent or kDecayChainTooLarge.
int32_t Decay(double* table, int32_t z, int32_t a, int32_t i, double amount, double start, double end,
              int32_t points, int32_t mode);

}  // namespace radphys
