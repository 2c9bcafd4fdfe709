// DECAY's output step: the result store copied into the host's table in the
// unit of the output mode.
#pragma once

#include <cstdint>

namespace radphys {

// Output modes of DECAY.
inline constexpr int32_t kModeClear = 0;
inline constexpr int32_t kModeMass = 1;      // g
inline constexpr int32_t kModeActivity = 2;  // Bq
inline constexpr int32_t kModeDoseRate = 3;  // Sv/h at 1 m
inline constexpr int32_t kModeToxicity = 4;  // Sv

// Writes rows 0 .. H and columns 0 .. resultCount of the store into `table`
// (1001 x 301, row-major): row 0 the codes and column 0 the times as they
// are, every other cell the stored mass converted for `mode`, decoded from
// the column's code, values as the conversion gives them (the free
// neutron's code 1 decodes to Z = 0, which the conversions reject with -2).
// A mode without a conversion writes nothing and returns false; true when
// the cells were written. The other cells of `table` are left as they are.
// `allFinite` tells whether every cell written is a finite number.
bool WriteStoredResults(double* table, int32_t mode, bool& allFinite);

}  // namespace radphys
