#include "photons/collect_lines.h"

#include "base/settings.h"

namespace radphys {

LineRun LinesOfRow(LineTable table, int32_t row) {
    if (row < 0 || row >= data::kNuclideRowCount) return {nullptr, 0};
    const bool gamma = table == LineTable::kGamma;
    // The extent counts the lines and the separator record after them, so 0
    // and 1 both mean no lines.
    const LineIndexEntry entry = gamma ? kGammaLineIndex[row] : kXrayLineIndex[row];
    if (entry.lineExtent <= 1) return {nullptr, 0};
    return {(gamma ? kGammaLineRecords : kXrayLineRecords) + entry.firstLine, entry.lineExtent - 1};
}

int32_t CollectLines(LineTable table, int32_t row, double* energies, double* yields, int32_t position) {
    const LineRun run = LinesOfRow(table, row);
    // Read afresh at every call: SETENERGYMIN between two calls changes the
    // next list.
    const int32_t cutoff = EnergyCutoff();
    int32_t appended = 0;
    for (int32_t k = 0; k < run.count; ++k) {
        if (!AboveCutoff(run.first[k].energy, cutoff)) continue;
        ++appended;
        energies[position + appended] = run.first[k].energy;
        yields[position + appended] = run.first[k].yield;
    }
    return appended;
}

}  // namespace radphys
