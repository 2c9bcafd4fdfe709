#include "photons/collect_lines.h"

#include "frame/settings.h"
#include "photons/line_tables.h"

namespace radphys {

namespace {

struct TableView {
    const LineRecord* records;
    const LineIndexEntry* index;
};

TableView View(LineTable table) {
    if (table == LineTable::kGamma) return {kGammaLineRecords, kGammaLineIndex};
    return {kXrayLineRecords, kXrayLineIndex};
}

// The run of a row: its first record and its extent, which counts the lines
// and the separator record after them (0 or 1: no lines).
LineIndexEntry RunOf(LineTable table, int32_t row) {
    if (row < 0 || row >= data::kNuclideRowCount) return {0, 0};
    return View(table).index[row];
}

}  // namespace

int32_t LineCount(LineTable table, int32_t row) {
    const LineIndexEntry run = RunOf(table, row);
    return run.lineExtent > 1 ? run.lineExtent - 1 : 0;
}

int32_t CollectLines(LineTable table, int32_t row, double* energies, double* yields, int32_t position) {
    const LineIndexEntry run = RunOf(table, row);
    if (run.lineExtent <= 0) return 0;
    const LineRecord* records = View(table).records;
    // Read afresh at every call: SETENERGYMIN between two calls changes the
    // next list.
    const int32_t cutoff = EnergyCutoff();
    int32_t appended = 0;
    for (int32_t k = run.firstLine; k <= run.firstLine + run.lineExtent - 2; ++k) {
        if (!AboveCutoff(records[k].energy, cutoff)) continue;
        ++appended;
        energies[position + appended] = records[k].energy;
        yields[position + appended] = records[k].yield;
    }
    return appended;
}

}  // namespace radphys
