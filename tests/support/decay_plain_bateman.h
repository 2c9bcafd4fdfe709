// The plain evaluation of a chain's inventory: every decay path on its own,
// at one time point, with a cache of ln|lk - li| per path, the log-space
// Bateman sum and the 460 cut-off term by term, in parent-equivalent
// amounts (no atomic-mass conversion). It cancels where the library's solver
// does not (early times, deep members, near-equal constants), so it is no
// yardstick of values any more; the benchmarks keep it as the yardstick of
// speed, the cost of the evaluation without preparation.
#pragma once

#include <algorithm>
#include <cmath>
#include <vector>

#include "decay/decay_paths.h"
#include "decay/inventory_solver.h"
#include "nuclides/nuclide_table.h"

namespace radphys {

inline constexpr int32_t kPlainEqualDecayConstants = -7;

// Fills `inventory` (indexed by row) at time t; kPlainEqualDecayConstants
// when two members of a path share a decay constant (the plain sum divides
// by their difference). `cache` is working space.
inline int32_t PlainSolve(DecayPaths& paths, double t, double amount, double endTime, std::vector<double>& inventory,
                          std::vector<double>& cache) {
    inventory.assign(data::kNuclideRowCount, 0.0);
    cache.resize(kMaxGenerations * kMaxGenerations);
    for (int32_t p = 0; p < paths.pathCount; ++p) {
        if (paths.pathWeight[p] > 1.0) paths.pathWeight[p] = 1.0;
        const double w = paths.pathWeight[p];
        const int32_t length = paths.pathLength[p];
        const int32_t* member = paths.memberRow[p];
        auto lambda = [&](int32_t k) { return kNuclideRows[member[k - 1]].decayConstant; };
        const double x = lambda(1) * t;
        inventory[member[0]] += amount * (x > 460 ? 0.0 : std::exp(-x)) * w;
        if (length < 2) continue;
        std::fill(cache.begin(), cache.begin() + kMaxGenerations * length, 0.0);
        double logProduct = 0;
        for (int32_t m = 2; m <= length; ++m) {
            logProduct = logProduct + std::log(lambda(m - 1));
            double s = 0;
            for (int32_t i = 1; i <= m; ++i) {
                double sumLog = 0, sign = 1;
                for (int32_t k = 1; k <= m; ++k) {
                    if (k == i) continue;
                    double& c = cache[(k - 1) * kMaxGenerations + (i - 1)];
                    if (c == 0) {
                        if (lambda(k) == lambda(i)) return kPlainEqualDecayConstants;
                        c = std::log(std::fabs(lambda(k) - lambda(i)));
                    }
                    sumLog += c;
                    if (lambda(k) - lambda(i) < 0) sign = -sign;
                }
                const double y = sumLog + lambda(i) * t - logProduct;
                if (y < 460) s += sign * std::exp(-y);
            }
            if (endTime > 0) inventory[member[m - 1]] += s * amount * w;
        }
    }
    return kSolveOk;
}

}  // namespace radphys
