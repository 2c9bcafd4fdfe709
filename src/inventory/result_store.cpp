#include "inventory/result_store.h"

#include <cmath>
#include <cstring>

namespace radphys {
namespace {

// Module-level state, zero (empty, no grid) at load. The host calls the
// library one call at a time, so nothing guards it.
struct Store {
    RememberedGrid grid;
    int32_t resultCount;
    double inputTotal;     // g
    double inputAtoms;     // parent amounts over their atomic masses, g/u
    double uncarriedAtoms; // at the last time point, g/u
    // Code of result column c at position c; position 0 holds 0, which is no
    // nuclide's code, so a search from 0 never matches it.
    int32_t code[kMaxResultColumns + 1];
    double atomicMass[kMaxResultColumns + 1];  // u, of column c
    // Row 0 the codes, column 0 the times, cells the summed masses.
    double table[kDecayTableRows][kDecayTableColumns];
    // Extent written since the last clear, so that a clear zeroes only what
    // holds data instead of all 2.4 MB.
    int32_t writtenRows;     // rows 0 .. writtenRows
    int32_t writtenColumns;  // columns 0 .. writtenColumns
    // Revision of each column (see StoredColumnRevision), drawn from one
    // counter that only grows, so a cleared and refilled column never shows
    // an earlier revision again.
    uint64_t revision[kMaxResultColumns + 1];
};

Store store;
uint64_t gRevisionCounter = 0;

void TouchColumn(int32_t c) { store.revision[c] = ++gRevisionCounter; }

// Column of `code` among the result columns, 0 when it has none.
int32_t FindColumn(int32_t code) {
    for (int32_t c = 1; c <= store.resultCount; ++c)
        if (store.code[c] == code) return c;
    return 0;
}

int32_t MergedWindow(const CallTable& call) {
    return call.nuclideCount < kMaxMergedPerCall ? call.nuclideCount : kMaxMergedPerCall;
}

// Result columns that merging `call` would add.
int32_t NewColumnsNeeded(const CallTable& call) {
    int32_t needed = 0;
    const int32_t window = MergedWindow(call);
    for (int32_t n = 0; n < window; ++n) {
        const int32_t k = call.code[n];
        if (k >= kFirstUncarriedCode) continue;
        if (FindColumn(k) == 0) ++needed;  // codes of one call are distinct
    }
    return needed;
}

}  // namespace

DecodedCode DecodeNuclideCode(int32_t code) {
    // Integer division truncates toward zero, as the code's definition asks.
    const int32_t z = code / 10000;
    const int32_t thousands = code / 1000;
    return {z, code - 1000 * thousands, thousands - 10 * z};
}

int32_t StoredResultCount() { return store.resultCount; }

int32_t StoredPointCount() {
    if (!store.grid.remembered) return 0;
    // DECAY remembers only grids of 1 to 1000 points; the clamp keeps a
    // reader inside the table whatever a test or a future caller stores.
    const int32_t points = store.grid.pointCount;
    return points < 0 ? 0 : (points > kMaxTimePoints ? kMaxTimePoints : points);
}

double StoredResultCell(int32_t row, int32_t column) {
    if (static_cast<uint32_t>(row) >= static_cast<uint32_t>(kDecayTableRows) ||
        static_cast<uint32_t>(column) >= static_cast<uint32_t>(kDecayTableColumns))
        return 0.0;
    return store.table[row][column];
}

const double* StoredResultRow(int32_t row) { return store.table[row]; }

uint64_t StoredColumnRevision(int32_t column) {
    return static_cast<uint32_t>(column) <= static_cast<uint32_t>(kMaxResultColumns) ? store.revision[column] : 0;
}

double StoredInputTotal() { return store.inputTotal; }

const RememberedGrid& StoredGrid() { return store.grid; }

void RememberGrid(const RememberedGrid& grid) { store.grid = grid; }

int32_t MergeCall(const CallTable& call, double parentAmount) {
    // Refuse before touching anything: a store that cannot take the whole
    // call keeps its earlier state exactly, including the input total.
    if (store.resultCount + NewColumnsNeeded(call) > kMaxResultColumns) return kResultColumnsExhausted;

    const int32_t points = call.pointCount;
    for (int32_t r = 1; r <= points; ++r) store.table[r][0] = call.time[r - 1];
    if (points > store.writtenRows) store.writtenRows = points;

    // Only the first 98 listed nuclides are carried; fission products in the
    // sink row and nuclides with Z >= 100 never are, but their atoms are
    // accounted for. Whatever else is not carried shows in the balance.
    const int32_t window = MergedWindow(call);
    for (int32_t n = 0; n < window; ++n) {
        const int32_t k = call.code[n];
        const double* amounts = call.amount[n];
        if (k >= kFirstUncarriedCode) {
            if (points >= 1) store.uncarriedAtoms += amounts[points - 1] / call.atomicMass[n];
            continue;
        }
        int32_t column = FindColumn(k);
        if (column == 0) {
            column = ++store.resultCount;
            store.code[column] = k;
            store.atomicMass[column] = call.atomicMass[n];
        }
        for (int32_t r = 1; r <= points; ++r) store.table[r][column] += amounts[r - 1];
        TouchColumn(column);
    }
    if (store.resultCount > store.writtenColumns) store.writtenColumns = store.resultCount;

    store.inputTotal += parentAmount;
    store.inputAtoms += parentAmount / call.parentAtomicMass;
    for (int32_t c = 1; c <= store.resultCount; ++c) store.table[0][c] = store.code[c];
    return kStoreOk;
}

int32_t CheckMassBalance() {
    const int32_t last = store.grid.pointCount;
    double atoms = store.uncarriedAtoms;
    if (last >= 1 && last < kDecayTableRows)
        for (int32_t c = 1; c <= store.resultCount; ++c) atoms += store.table[last][c] / store.atomicMass[c];
    // Written so that a NaN fails too.
    if (!(std::fabs(atoms - store.inputAtoms) / store.inputAtoms <= kMassBalanceTolerance)) return kMassBalanceFailed;
    return kStoreOk;
}

void ClearStore() {
    for (int32_t r = 0; r <= store.writtenRows; ++r)
        std::memset(store.table[r], 0, sizeof(double) * static_cast<size_t>(store.writtenColumns + 1));
    std::memset(store.code, 0, sizeof store.code);
    std::memset(store.atomicMass, 0, sizeof store.atomicMass);
    for (int32_t c = 0; c <= kMaxResultColumns; ++c) TouchColumn(c);
    store.resultCount = 0;
    store.inputTotal = 0.0;
    store.inputAtoms = 0.0;
    store.uncarriedAtoms = 0.0;
    store.grid = RememberedGrid{};
    store.writtenRows = 0;
    store.writtenColumns = 0;
}

}  // namespace radphys
