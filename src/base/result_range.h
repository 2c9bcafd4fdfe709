// The one code for a result that does not fit a double.
//
// Products of finite arguments can still leave the range of doubles: the
// activity of 1e300 g, the dose rate of 1e308 Bq, a mixture weight of 1e308
// times a coefficient. An export never hands back an infinity or a NaN as
// if it were a value; it reports such a result as this code instead.
#pragma once

#include <cmath>
#include <cstdint>

#include "status_codes.h"

namespace radphys {

// `value` when it is finite, kResultOutOfRange (status_codes.h) otherwise.
inline double FiniteOrOutOfRange(double value) { return std::isfinite(value) ? value : kResultOutOfRange; }

}  // namespace radphys
