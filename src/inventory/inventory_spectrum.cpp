#include "inventory/inventory_spectrum.h"

#include <algorithm>
#include <cmath>

#include "base/capacities.h"
#include "inventory/result_store.h"
#include "inventory/spectrum_merge.h"
#include "nuclides/nuclide_constants.h"
#include "nuclides/nuclide_lookup.h"
#include "photons/collect_lines.h"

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

    // Descending energy, equal energies merged: the step the host library's
    // spectrum of a larger inventory shares.
    const SpectrumMergeWork merge{w.order, w.mergedEnergy, w.mergedYield, w.runStart, w.runPosition};
    const int32_t runs = MergeSpectrumLines(w.energy, w.yield, m, merge, energies, yields);
    if (runs == kSpectrumMergeNotFinite) return kResultOutOfRange;
    return runs;
}

}  // namespace radphys
