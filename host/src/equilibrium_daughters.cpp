#include "equilibrium_daughters.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace radphys::host {

namespace {

// The table DECAY writes: 1001 rows of 301 columns, codes in row 0, times in
// column 0.
constexpr int32_t kDecayColumns = 301;
constexpr int32_t kDecayRows = 1001;
constexpr int32_t kActivityMode = 2;
// Ratios below this are rounding, not a descendant worth a line.
constexpr double kNegligibleRatio = 1e-12;

double NuclideCode(const NuclideIdentity& id) { return 10000.0 * id.z + 1000.0 * id.i + id.a; }

NuclideIdentity DecodeNuclide(double code) {
    const auto c = static_cast<int32_t>(std::lround(code));
    return {c / 10000, c % 1000, (c % 10000) / 1000};
}

}  // namespace

std::vector<EquilibriumMember> EquilibriumDescendants(const RadphysLibrary& lib, const NuclideIdentity& parent) {
    const double halfLife = lib.HALFLIFE(parent.z, parent.a, parent.i);
    if (!(halfLife > 0)) return {};  // stable (0) or not in the data set (negative)
    const double t = std::min(4.0 * halfLife, kEquilibriumLongestTime);

    std::vector<double> table(static_cast<size_t>(kDecayRows) * kDecayColumns, 0.0);
    lib.RESETMEM();
    // A logarithmic grid of three points is 0, t, 2t: rows 1, 2 and 3.
    const int32_t columns = lib.DECAY(table.data(), parent.z, parent.a, parent.i, 1.0, t, 2.0 * t, 3, kActivityMode);
    lib.RESETMEM();
    // The positive statuses 12, 93 and 98 leave the table all zero; a
    // successful call has the parent's code in row 0.
    int32_t parentColumn = 0;
    if (columns > 0 && columns < kDecayColumns) {
        for (int32_t c = 1; c <= columns; ++c) {
            if (table[static_cast<size_t>(c)] == NuclideCode(parent)) parentColumn = c;
        }
    }
    if (parentColumn == 0) {
        throw std::runtime_error("the library could not decay " + NuclideName(parent.z, parent.a, parent.i) +
                                 " to find its daughters (DECAY returned " + std::to_string(columns) +
                                 "); leave the daughters out to use its own lines only");
    }
    auto cell = [&](int32_t row, int32_t column) {
        return table[static_cast<size_t>(row) * kDecayColumns + static_cast<size_t>(column)];
    };
    constexpr int32_t kRowT = 2, kRow2T = 3;
    const double parentAtT = cell(kRowT, parentColumn);
    const double parentAt2T = cell(kRow2T, parentColumn);
    if (!(parentAtT > 0) || !(parentAt2T > 0)) return {};

    std::vector<EquilibriumMember> members;
    for (int32_t c = 1; c <= columns; ++c) {
        if (c == parentColumn) continue;
        const double ratioAtT = cell(kRowT, c) / parentAtT;
        const double ratioAt2T = cell(kRow2T, c) / parentAt2T;
        if (!(ratioAt2T > kNegligibleRatio) || !(ratioAtT > 0)) continue;  // stable, absent or negligible
        if (std::fabs(ratioAt2T / ratioAtT - 1.0) >= kEquilibriumTolerance) continue;  // still growing in
        members.push_back({DecodeNuclide(cell(0, c)), ratioAt2T});
    }
    return members;
}

}  // namespace radphys::host
