// One DECAY call: a parent decayed over the remembered time grid, merged
// into the result store and copied out in the unit of the output mode.
#pragma once

#include <cstdint>

namespace radphys {

// Results of DECAY besides the column count.
inline constexpr int32_t kDecayIdentityOutOfRange = -2;
// The amount is not a positive finite number, or it would carry the store's
// total of parent amounts beyond kMaxStoredTotal.
inline constexpr int32_t kDecayAmountNotPositive = -3;
inline constexpr double kMaxStoredTotal = 1e300;  // g
inline constexpr int32_t kDecayPointCountInvalid = -4;
inline constexpr int32_t kDecayGridInconsistent = -5;
inline constexpr int32_t kDecayGridChanged = -6;
inline constexpr int32_t kDecayMassBalanceFailed = -8;
inline constexpr int32_t kDecayResultColumnsExhausted = -15;
// A converted cell (activity, dose rate, toxicity) beyond the range of
// doubles: the host's table is all 0, the call's amounts stay merged.
inline constexpr int32_t kDecayResultOutOfRange = -18;
inline constexpr int32_t kDecayListFull = 12;
// A failed chain construction (-2 absent nuclide, -7 too many paths or
// generations, or a chain too large for the solver's tables) is reported as
// its status plus this: 98 and 93.
inline constexpr int32_t kChainStatusOffset = 100;

// `table` is the host's 1001 x 301 doubles. Returns the number of result
// columns or one of the statuses above.
int32_t Decay(double* table, int32_t z, int32_t a, int32_t i, double amount, double start, double end,
              int32_t points, int32_t mode);

}  // namespace radphys
