#include "decay/time_grid.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace radphys {
namespace {

// The geometric points from start to end laid out in logarithms, for ranges
// whose ratio end / start, or a power of it, is no finite double (a start
// near the smallest doubles, an end near the largest), and for a start among
// the subnormal doubles, whose few bits a running product would carry to
// every later point.
void LayOutInLogarithms(double start, double end, int32_t count, double* times) {
    const double logStart = std::log(start);
    const double step = (std::log(end) - logStart) / (count - 2);
    times[1] = start;
    for (int32_t n = 2; n < count - 1; ++n)
        times[n] = std::clamp(std::exp(logStart + (n - 1) * step), start, end);
    times[count - 1] = end;
}

}  // namespace

void MakeTimeGrid(double start, double end, int32_t count, double* times) {
    if (count == 1) {
        times[0] = end;
        return;
    }
    times[0] = 0.0;
    if (start == 0.0) {
        const double step = end / (count - 1);
        for (int32_t n = 1; n < count; ++n) times[n] = times[n - 1] + step;
    } else if (count == 2) {
        times[1] = end;
    } else {
        const double ratio = std::pow(end / start, 1.0 / (count - 2));
        // (start / ratio) x ratio is start up to rounding; the product form
        // keeps every point of the geometric series the same function of
        // the ratio.
        times[1] = (start / ratio) * ratio;
        for (int32_t n = 2; n < count; ++n) times[n] = times[n - 1] * ratio;
        if (!std::isfinite(ratio) || !(start / ratio >= std::numeric_limits<double>::min()))
            LayOutInLogarithms(start, end, count, times);
    }
    // Near the largest doubles a running sum or product may round past them:
    // such a point is the end time itself.
    for (int32_t n = 1; n < count; ++n)
        if (!std::isfinite(times[n])) times[n] = end;
}

}  // namespace radphys
