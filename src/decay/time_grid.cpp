#include "decay/time_grid.h"

#include <cmath>

namespace radphys {

void MakeTimeGrid(double start, double end, int32_t count, double* times) {
    if (count == 1) {
        times[0] = end;
        return;
    }
    times[0] = 0.0;
    if (start == 0.0) {
        const double step = end / (count - 1);
        for (int32_t n = 1; n < count; ++n) times[n] = times[n - 1] + step;
        return;
    }
    if (count == 2) {
        times[1] = end;
        return;
    }
    const double ratio = std::pow(end / start, 1.0 / (count - 2));
    // (start / ratio) x ratio is start up to rounding; the product form keeps
    // every point of the geometric series the same function of the ratio.
    times[1] = (start / ratio) * ratio;
    for (int32_t n = 2; n < count; ++n) times[n] = times[n - 1] * ratio;
}

}  // namespace radphys
