#include "decay/result_store.h"

#include <cmath>
#include <cstring>

namespace radphys {
namespace {

// Module-level state, zero (empty, no grid) at load. The host calls the
// library one call at a time, so nothing guards it.
struct Store {
    RememberedGrid grid;
    int32_t resultCount;
    double inputTotal;
    // Code of result column c at position c; position 0 holds 0, which is no
    // nuclide's code, so a search from 0 never matches it.
    int32_t code[kMaxResultColumns + 1];
    // Row 0 the codes, column 0 the times, cells the normalised masses.
    double table[kDecayTableRows][kDecayTableColumns];
    // Plain sums of the merged amounts before normalisation, [column][row].
    // A column beyond kMaxResultColumns is refused before it is made, so
    // that is all the room the sums need.
    double accumulated[kMaxResultColumns + 1][kDecayTableRows];
    // Extent written since the last clear, so that a clear zeroes only what
    // holds data instead of all 4.8 MB.
    int32_t writtenRows;     // rows 0 .. writtenRows
    int32_t writtenColumns;  // columns 0 .. writtenColumns
};

Store store;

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

    if (call.nuclideCount > 0) {
        // Scale so that the call's first time point holds exactly the parent
        // amount: branching percentages that add up to a little more than
        // 100 would otherwise create mass.
        double firstPointTotal = 0.0;
        for (int32_t n = 0; n < call.nuclideCount; ++n) firstPointTotal += call.amount[n][0];
        const double scale = parentAmount / firstPointTotal;

        // Only the first 98 listed nuclides are carried; fission products in
        // the sink row and nuclides with Z >= 100 never are. Whatever is not
        // carried shows up in the mass balance.
        const int32_t window = MergedWindow(call);
        for (int32_t n = 0; n < window; ++n) {
            const int32_t k = call.code[n];
            if (k >= kFirstUncarriedCode) continue;
            int32_t column = FindColumn(k);
            const bool isNew = column == 0;
            if (isNew) {
                column = ++store.resultCount;
                store.code[column] = k;
            }
            double* sums = store.accumulated[column];
            const double* amounts = call.amount[n];
            for (int32_t r = 1; r <= points; ++r) {
                sums[r] = isNew ? amounts[r - 1] : sums[r] + amounts[r - 1];
                store.table[r][column] = sums[r] * scale;
            }
        }
        if (store.resultCount > store.writtenColumns) store.writtenColumns = store.resultCount;
    }

    store.inputTotal += parentAmount;
    for (int32_t c = 1; c <= store.resultCount; ++c) store.table[0][c] = store.code[c];
    return kStoreOk;
}

int32_t CheckMassBalance() {
    const int32_t last = store.grid.pointCount;
    double total = 0.0;
    if (last >= 1 && last < kDecayTableRows)
        for (int32_t c = 1; c <= store.resultCount; ++c) total += store.table[last][c];
    // Written so that a NaN fails too: a total that overflowed (amounts near
    // the largest double, an infinite amount) cannot be shown to balance.
    if (!(std::fabs(total - store.inputTotal) / store.inputTotal <= kMassBalanceTolerance)) return kMassBalanceFailed;
    return kStoreOk;
}

void ClearStore() {
    for (int32_t r = 0; r <= store.writtenRows; ++r)
        std::memset(store.table[r], 0, sizeof(double) * static_cast<size_t>(store.writtenColumns + 1));
    for (int32_t c = 0; c <= store.writtenColumns; ++c)
        std::memset(store.accumulated[c], 0, sizeof(double) * static_cast<size_t>(store.writtenRows + 1));
    std::memset(store.code, 0, sizeof store.code);
    store.resultCount = 0;
    store.inputTotal = 0.0;
    store.grid = RememberedGrid{};
    store.writtenRows = 0;
    store.writtenColumns = 0;
}

}  // namespace radphys
