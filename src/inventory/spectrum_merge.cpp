#include "inventory/spectrum_merge.h"

#include <cmath>

#include "util/index_sort.h"
#include "util/run_consolidation.h"

namespace radphys {

int32_t MergeSpectrumLines(const double* energies, const double* yields, int32_t n, const SpectrumMergeWork& w,
                           double* outEnergies, double* outYields) {
    if (n < 1) return 0;

    // Descending energy: the ascending permutation read backwards.
    IndexSort(energies, w.order, n);
    for (int32_t j = 1; j <= n; ++j) {
        const int32_t source = w.order[n + 1 - j];
        w.energy[j] = energies[source];
        w.yield[j] = yields[source];
    }

    // Merge each run of exactly equal energies into its first entry, then
    // move the run heads together.
    const int32_t runs = ConsolidateRuns(w.energy, w.runStart, w.runPosition, n);
    for (int32_t k = 1; k <= n; ++k)
        if (w.runPosition[k] > 0) w.yield[k - w.runPosition[k]] += w.yield[k];
    for (int32_t c = 1; c <= runs; ++c)
        if (!std::isfinite(w.yield[w.runStart[c]])) return kSpectrumMergeNotFinite;
    for (int32_t c = 1; c <= runs; ++c) {
        outEnergies[c] = w.energy[w.runStart[c]];
        outYields[c] = w.yield[w.runStart[c]];
    }
    return runs;
}

}  // namespace radphys
