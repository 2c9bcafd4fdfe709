#include "decay/decay_output.h"

#include "decay/result_store.h"
#include "frame/capacities.h"
#include "nuclides/nuclide_constants.h"
#include "nuclides/nuclide_lookup.h"
#include "photons/dose_rate.h"

namespace radphys {
namespace {

// One conversion per output mode, from a stored mass (g) of the nuclide
// (z, a, i) to the cell's value.
using CellConversion = double (*)(int32_t z, int32_t a, int32_t i, double grams);

double MassCell(int32_t, int32_t, int32_t, double grams) { return grams; }
double ActivityCell(int32_t z, int32_t a, int32_t i, double grams) { return ActivityOfMass(z, a, i, grams); }
double ToxicityCell(int32_t z, int32_t a, int32_t i, double grams) { return ToxicityOfMass(z, a, i, grams); }

CellConversion ConversionForMode(int32_t mode) {
    switch (mode) {
        case kModeMass: return MassCell;
        case kModeActivity: return ActivityCell;
        case kModeToxicity: return ToxicityCell;
        default: return nullptr;  // the dose-rate mode is written by column, below
    }
}

// The dose rate of a cell is GETSV of the cell's activity. The photon sum
// behind it depends only on the nuclide and the energy cut-off, so it is
// gathered once per column and every cell of the column does only the
// final arithmetic, bit for bit as a fresh GETSV would.
// The nuclide is resolved once per column as well: the activity of a cell is
// then the row's own formula, exactly what GETBEQ computes after its lookup.
void WriteDoseRateColumn(double* table, int32_t column, const DecodedCode& id, int32_t points) {
    const PhotonDoseSum photons = PreparePhotonDoseSum(id.z, id.a, id.i);
    const ResolvedNuclide nuclide = ResolveNuclide(id.z, id.a, id.i);
    for (int32_t r = 1; r <= points; ++r) {
        const double grams = StoredResultCell(r, column);
        const double activity = nuclide.found() ? ActivityOfMass(nuclide.row, grams) : kNuclideNotFound;
        table[kDecayTableColumns * r + column] = DoseRateFromSum(photons, activity);
    }
}

}  // namespace

void WriteStoredResults(double* table, int32_t mode) {
    const CellConversion convert = ConversionForMode(mode);
    if (convert == nullptr && mode != kModeDoseRate) return;
    const int32_t points = StoredPointCount();
    const int32_t columns = StoredResultCount();
    for (int32_t c = 0; c <= columns; ++c) table[c] = StoredResultCell(0, c);
    for (int32_t r = 1; r <= points; ++r) table[kDecayTableColumns * r] = StoredResultCell(r, 0);
    for (int32_t c = 1; c <= columns; ++c) {
        const DecodedCode id = DecodeNuclideCode(static_cast<int32_t>(StoredResultCell(0, c)));
        if (mode == kModeDoseRate) {
            WriteDoseRateColumn(table, c, id, points);
            continue;
        }
        for (int32_t r = 1; r <= points; ++r)
            table[kDecayTableColumns * r + c] = convert(id.z, id.a, id.i, StoredResultCell(r, c));
    }
}

}  // namespace radphys
