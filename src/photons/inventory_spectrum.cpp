#include "photons/inventory_spectrum.h"

#include <algorithm>
#include <cmath>

#include "decay/result_store.h"
#include "base/capacities.h"
#include "nuclides/nuclide_constants.h"
#include "nuclides/nuclide_lookup.h"
#include "photons/collect_lines.h"
#include "util/index_sort.h"
#include "util/run_consolidation.h"

namespace radphys {

namespace {

// Working lists of one call, indexed from 1 like the lists they feed.
struct WorkLists {
    int32_t row[kMaxResultColumns + 1];
    double weight[kMaxResultColumns + 1];  // activity, then share of the total
    double energy[kLineListSize];
    double yield[kLineListSize];
    int32_t order[kLineListSize];       // ascending permutation of energy
    double mergedEnergy[kLineListSize];  // descending, then compacted
    double mergedYield[kLineListSize];
    int32_t runStart[kLineListSize];
    int32_t runPosition[kLineListSize];
};

void AppendRun(WorkLists& w, int32_t& m, LineRun run, double weight) {
    for (int32_t k = 0; k < run.count; ++k) {
        ++m;
        w.energy[m] = run.first[k].energy;
        w.yield[m] = run.first[k].yield * weight;
    }
}

}  // namespace

bool InventoryHoldsNuclides() { return StoredResultCount() >= 1; }

int32_t InventorySpectrum(double* energies, double* yields, SpectrumLines lines) {
    WorkLists w;
    const int32_t nuclides = std::min(StoredResultCount(), kMaxResultColumns);
    const int32_t lastPoint = StoredPointCount();
    const bool withXrays = lines == SpectrumLines::kGammaAndXrays;

    // Resolve every stored nuclide, take its activity at the last time point
    // and count its lines, before anything is built or written.
    double totalActivity = 0.0;
    double largestMass = 0.0;
    bool massOutOfRange = false;
    int32_t lineCount = 0;
    for (int32_t u = 1; u <= nuclides; ++u) {
        // Codes are whole numbers below kFirstUncarriedCode; anything else
        // names no nuclide (and must not reach an integer conversion).
        const double code = StoredResultCell(0, u);
        if (!(code >= 0.0 && code < kFirstUncarriedCode)) return kNuclideNotFound;
        const DecodedCode id = DecodeNuclideCode(static_cast<int32_t>(code));
        const ResolvedNuclide nuclide = ResolveNuclide(id.z, id.a, id.i);
        if (!nuclide.found()) return kNuclideNotFound;
        w.row[u] = nuclide.row;
        const double mass = StoredResultCell(lastPoint, u);
        // A mass that is no finite number has no share of the activity.
        if (!std::isfinite(mass)) massOutOfRange = true;
        if (std::isfinite(mass)) largestMass = std::max(largestMass, std::fabs(mass));
        w.weight[u] = ActivityOfMass(nuclide.row, mass);
        totalActivity += w.weight[u];
        lineCount += LinesOfRow(LineTable::kGamma, nuclide.row).count;
        if (withXrays) lineCount += LinesOfRow(LineTable::kXray, nuclide.row).count;
    }
    if (lineCount > kMaxWorkListLines) return kInventoryTooManyLines;
    if (massOutOfRange) return kResultOutOfRange;
    // The shares do not depend on the unit of mass. Where the activities of
    // the stored masses overflow (masses near the largest doubles), they are
    // taken again per largest mass, which keeps every activity and their sum
    // within range and leaves the shares as they are.
    if (!std::isfinite(totalActivity) && largestMass > 0.0) {
        totalActivity = 0.0;
        for (int32_t u = 1; u <= nuclides; ++u) {
            w.weight[u] = ActivityOfMass(w.row[u], StoredResultCell(lastPoint, u) / largestMass);
            totalActivity += w.weight[u];
        }
    }
    if (!(totalActivity > 0.0) || !std::isfinite(totalActivity)) return 0;

    // Work list: nuclide by nuclide, its gamma lines then its X-ray lines,
    // each yield scaled by the nuclide's share of the activity.
    int32_t m = 0;
    for (int32_t u = 1; u <= nuclides; ++u) {
        const double share = w.weight[u] / totalActivity;
        // Stored masses are not negative, so every share lies in 0..1; a
        // store that broke that could not give yields per decay.
        if (!std::isfinite(share)) return kResultOutOfRange;
        AppendRun(w, m, LinesOfRow(LineTable::kGamma, w.row[u]), share);
        if (withXrays) AppendRun(w, m, LinesOfRow(LineTable::kXray, w.row[u]), share);
    }
    if (m == 0) return 0;

    // Descending energy: the ascending permutation read backwards. The sort
    // cannot exhaust its stack for a list of at most 999 entries.
    IndexSort(w.energy, w.order, m);
    for (int32_t j = 1; j <= m; ++j) {
        const int32_t source = w.order[m + 1 - j];
        w.mergedEnergy[j] = w.energy[source];
        w.mergedYield[j] = w.yield[source];
    }

    // Merge each run of exactly equal energies into its first entry, then
    // move the run heads together.
    const int32_t runs = ConsolidateRuns(w.mergedEnergy, w.runStart, w.runPosition, m);
    for (int32_t k = 1; k <= m; ++k)
        if (w.runPosition[k] > 0) w.mergedYield[k - w.runPosition[k]] += w.mergedYield[k];
    for (int32_t c = 1; c <= runs; ++c)
        if (!std::isfinite(w.mergedYield[w.runStart[c]])) return kResultOutOfRange;
    for (int32_t c = 1; c <= runs; ++c) {
        energies[c] = w.mergedEnergy[w.runStart[c]];
        yields[c] = w.mergedYield[w.runStart[c]];
    }
    return runs;
}

}  // namespace radphys
