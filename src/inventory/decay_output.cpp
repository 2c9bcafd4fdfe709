#include "inventory/decay_output.h"

#include <cmath>
#include <cstring>

#include "inventory/result_store.h"
#include "base/capacities.h"
#include "base/settings.h"
#include "nuclides/nuclide_constants.h"
#include "nuclides/nuclide_lookup.h"
#include "nuclides/nuclide_table.h"
#include "photons/dose_rate.h"

namespace radphys {
namespace {

// The photon sum of a nuclide depends only on the nuclide, the energy cut-off
// and the constant line tables. A mixture's calls copy the whole store out
// again each time, so each column keeps the sum it last used and gathers it
// afresh only when the column's nuclide or the cut-off has changed.
struct ColumnDoseSum {
    int32_t code = -1;  // no nuclide's code
    int32_t cutoff = 0;
    PhotonDoseSum photons{};
};
ColumnDoseSum gColumnDoseSums[kMaxResultColumns + 1];

const PhotonDoseSum& DoseSumOfColumn(int32_t c, int32_t code, const DecodedCode& id) {
    ColumnDoseSum& cached = gColumnDoseSums[c];
    const int32_t cutoff = EnergyCutoff();
    if (cached.code != code || cached.cutoff != cutoff)
        cached = {code, cutoff, PreparePhotonDoseSum(id.z, id.a, id.i)};
    return cached.photons;
}

// How one column's stored masses turn into the unit of the mode: the
// nuclide is resolved once per column (GETBEQ and GETTOXIC would repeat the
// lookup for every cell) and its constants are kept, so that the table can
// be written a row at a time (the store and the host's table are both
// row-major: a column at a time would touch a new cache line per cell).
// Every cell is bit for bit what the export gives: GETBEQ, GETSV of GETBEQ,
// GETTOXIC of the stored mass. The one stored nuclide that the exports do
// not accept, the free neutron (code 1, Z = 0, He-5's daughter), gets its
// own activity from its row, no dose rate (it has no photon lines) and no
// toxicity (no coefficient): a table of activities or dose rates never
// holds an error code.
struct ColumnConversion {
    bool found = false;         // the nuclide has a row
    bool active = false;        // found, with a mass and a decay constant
    double decayConstant = 0;   // 1/s
    double atomGrams = 0;       // g per atom
    int32_t row = 0;            // nuclide row (toxicity)
    const PhotonDoseSum* photons = nullptr;  // dose-rate mode
};
ColumnConversion gConversion[kMaxResultColumns + 1];

// The converted cells of the store, kept between calls: a mixture's calls
// each change only the columns of their own chain, and every other column
// would convert to the same bits again. A column's cells are reused while its
// revision in the store, the mode, the energy cut-off (dose rates) and the
// point count are those it was converted with.
struct ConvertedColumn {
    bool valid = false;
    uint64_t revision = 0;
    int32_t mode = 0;
    int32_t cutoff = 0;
    int32_t points = 0;
    bool finite = true;  // every converted cell a finite number
};
struct ConvertedCells {
    ConvertedColumn column[kMaxResultColumns + 1];
    double cell[kDecayTableRows][kDecayTableColumns];
};
ConvertedCells gConverted;

ColumnConversion ConversionOfColumn(int32_t c, int32_t mode) {
    const int32_t code = static_cast<int32_t>(StoredResultCell(0, c));
    const DecodedCode id = DecodeNuclideCode(code);
    const ResolvedNuclide n = LookupAnyIdentity(id.z, id.a, id.i);
    ColumnConversion conversion;
    if (n.found()) {
        const NuclideRow& row = kNuclideRows[n.row];
        conversion.found = true;
        conversion.row = n.row;
        conversion.decayConstant = row.decayConstant;
        conversion.atomGrams = row.atomicMass * kAtomicMassUnitGrams;
        // The massless sink row and stable nuclides have no activity.
        conversion.active = !(conversion.atomGrams == 0.0 || conversion.decayConstant == 0.0);
    }
    if (mode == kModeDoseRate && ResolveNuclide(id.z, id.a, id.i).found())
        conversion.photons = &DoseSumOfColumn(c, code, id);
    return conversion;
}

// The activity of `grams`, as ActivityOfMass forms it.
inline double Activity(const ColumnConversion& k, double grams) {
    return k.active ? k.decayConstant * grams / k.atomGrams : 0.0;
}

bool ModeHasConversion(int32_t mode) {
    return mode == kModeMass || mode == kModeActivity || mode == kModeDoseRate || mode == kModeToxicity;
}

}  // namespace

bool WriteStoredResults(double* table, int32_t mode, bool& allFinite) {
    allFinite = true;
    if (!ModeHasConversion(mode)) return false;
    const int32_t points = StoredPointCount();
    const int32_t columns = StoredResultCount();
    for (int32_t c = 0; c <= columns; ++c) {
        table[c] = StoredResultCell(0, c);
        allFinite = allFinite && std::isfinite(table[c]);
    }
    if (mode == kModeMass) {
        for (int32_t r = 1; r <= points; ++r) {
            double* row = table + static_cast<size_t>(kDecayTableColumns) * r;
            std::memcpy(row, StoredResultRow(r), sizeof(double) * static_cast<size_t>(columns + 1));
            for (int32_t c = 0; c <= columns; ++c) allFinite = allFinite && std::isfinite(row[c]);
        }
        return true;
    }
    // Only the columns whose masses (or whose conversion) changed since they
    // were last converted are converted again, a row at a time.
    const int32_t cutoff = EnergyCutoff();
    int32_t stale[kMaxResultColumns];
    int32_t staleCount = 0;
    for (int32_t c = 1; c <= columns; ++c) {
        ConvertedColumn& done = gConverted.column[c];
        const uint64_t revision = StoredColumnRevision(c);
        if (done.valid && done.revision == revision && done.mode == mode && done.cutoff == cutoff &&
            done.points == points)
            continue;
        done = {true, revision, mode, cutoff, points, true};
        gConversion[c] = ConversionOfColumn(c, mode);
        stale[staleCount++] = c;
    }
    for (int32_t r = 1; r <= points; ++r) {
        const double* stored = StoredResultRow(r);
        double* out = gConverted.cell[r];
        switch (mode) {
            case kModeActivity:
                for (int32_t k = 0; k < staleCount; ++k) {
                    const int32_t c = stale[k];
                    out[c] = Activity(gConversion[c], stored[c]);
                    if (!std::isfinite(out[c])) gConverted.column[c].finite = false;
                }
                break;
            case kModeDoseRate:
                for (int32_t k = 0; k < staleCount; ++k) {
                    const int32_t c = stale[k];
                    out[c] = gConversion[c].photons ? DoseRateFromSum(*gConversion[c].photons, Activity(gConversion[c], stored[c]))
                                                    : 0.0;
                    if (!std::isfinite(out[c])) gConverted.column[c].finite = false;
                }
                break;
            default:  // toxicity
                for (int32_t k = 0; k < staleCount; ++k) {
                    const int32_t c = stale[k];
                    out[c] = gConversion[c].found ? ToxicityOfMass(gConversion[c].row, stored[c]) : 0.0;
                    if (!std::isfinite(out[c])) gConverted.column[c].finite = false;
                }
                break;
        }
        double* row = table + static_cast<size_t>(kDecayTableColumns) * r;
        row[0] = stored[0];
        allFinite = allFinite && std::isfinite(row[0]);
        std::memcpy(row + 1, out + 1, sizeof(double) * static_cast<size_t>(columns));
    }
    for (int32_t c = 1; c <= columns; ++c) allFinite = allFinite && gConverted.column[c].finite;
    return true;
}

}  // namespace radphys
