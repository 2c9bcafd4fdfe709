#include "inventory/decay_output.h"

#include "inventory/result_store.h"
#include "base/capacities.h"
#include "base/settings.h"
#include "nuclides/nuclide_constants.h"
#include "nuclides/nuclide_lookup.h"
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

// Writes rows 1..points of column c, each cell convert(stored mass in g).
template <typename Convert>
void WriteColumn(double* table, int32_t c, int32_t points, Convert convert) {
    for (int32_t r = 1; r <= points; ++r) table[kDecayTableColumns * r + c] = convert(StoredResultCell(r, c));
}

// One column in the unit of `mode`. The nuclide is resolved once per column
// (GETBEQ and GETTOXIC would repeat the lookup for every cell), and in the
// dose-rate mode its photon sum is gathered at most once (see above). Every
// cell is bit for bit what the export gives: GETBEQ, GETSV of GETBEQ,
// GETTOXIC of the stored mass. The one stored nuclide that the exports do
// not accept, the free neutron (code 1, Z = 0, He-5's daughter), gets its
// own activity from its row, no dose rate (it has no photon lines) and no
// toxicity (no coefficient): a table of activities or dose rates never
// holds an error code.
void WriteConvertedColumn(double* table, int32_t c, int32_t points, int32_t mode) {
    const int32_t code = static_cast<int32_t>(StoredResultCell(0, c));
    const DecodedCode id = DecodeNuclideCode(code);
    const ResolvedNuclide n = LookupAnyIdentity(id.z, id.a, id.i);
    const bool accepted = ResolveNuclide(id.z, id.a, id.i).found();
    const auto activity = [n](double grams) { return n.found() ? ActivityOfMass(n.row, grams) : 0.0; };
    switch (mode) {
        case kModeMass: WriteColumn(table, c, points, [](double grams) { return grams; }); break;
        case kModeActivity: WriteColumn(table, c, points, activity); break;
        case kModeDoseRate: {
            if (!accepted) {
                WriteColumn(table, c, points, [](double) { return 0.0; });
                break;
            }
            const PhotonDoseSum& photons = DoseSumOfColumn(c, code, id);
            WriteColumn(table, c, points, [&](double grams) { return DoseRateFromSum(photons, activity(grams)); });
            break;
        }
        case kModeToxicity:
            WriteColumn(table, c, points, [n](double grams) { return n.found() ? ToxicityOfMass(n.row, grams) : 0.0; });
            break;
        default: break;
    }
}

bool ModeHasConversion(int32_t mode) {
    return mode == kModeMass || mode == kModeActivity || mode == kModeDoseRate || mode == kModeToxicity;
}

}  // namespace

void WriteStoredResults(double* table, int32_t mode) {
    if (!ModeHasConversion(mode)) return;
    const int32_t points = StoredPointCount();
    const int32_t columns = StoredResultCount();
    for (int32_t c = 0; c <= columns; ++c) table[c] = StoredResultCell(0, c);
    for (int32_t r = 1; r <= points; ++r) table[kDecayTableColumns * r] = StoredResultCell(r, 0);
    for (int32_t c = 1; c <= columns; ++c) WriteConvertedColumn(table, c, points, mode);
}

}  // namespace radphys
