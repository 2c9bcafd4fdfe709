#include "decayed_inventory.h"

#include <cmath>

#include "decay_inputs.h"
#include "host_error.h"
#include "nuclide_names.h"
#include "units.h"

namespace radphys::host {

namespace {

// DECAY's result table: 1001 rows (codes, then times) by 301 columns.
constexpr int32_t kRows = 1001;
constexpr int32_t kColumns = 301;
constexpr int32_t kActivityMode = 2;

NuclideIdentity decoded(double code) {
    const auto c = static_cast<int32_t>(std::lround(code));
    return {c / 10000, c % 1000, (c % 10000) / 1000};
}

}  // namespace

std::vector<NuclideActivity> ActivitiesAfter(const RadphysLibrary& lib, const std::vector<StartAmount>& parents,
                                             double seconds) {
    if (!(seconds >= 0) || !std::isfinite(seconds)) throw InputError("the decay time must be 0 or more");
    if (!lib.DECAY || !lib.RESETMEM || !lib.GETBEQ) throw LibraryError("the library lacks DECAY, RESETMEM or GETBEQ");
    std::vector<NuclideActivity> out;
    if (seconds == 0) {
        for (const StartAmount& p : parents) {
            const double bq = lib.GETBEQ(p.id.z, p.id.a, p.id.i, p.grams);
            if (bq > 0 && std::isfinite(bq)) out.push_back({p.id, bq});
        }
        return out;
    }
    std::vector<double> table(static_cast<size_t>(kRows) * kColumns, 0.0);
    lib.RESETMEM();
    int32_t columns = 0;
    for (const StartAmount& p : parents) {
        // A failed call leaves row 0 without codes: clear it so that a status
        // is told from a column count.
        std::fill(table.begin() + 1, table.begin() + kColumns, 0.0);
        // One time point: the only row is the time itself.
        const int32_t r = lib.DECAY(table.data(), p.id.z, p.id.a, p.id.i, p.grams, 0.0, seconds, 1, kActivityMode);
        if (IsDecayFailure(r, table.data())) {
            lib.RESETMEM();
            throw LibraryError("decaying " + NuclideName(p.id.z, p.id.a, p.id.i) + ": " + DecayStatusText(r));
        }
        columns = r;
    }
    lib.RESETMEM();
    for (int32_t c = 1; c <= columns && c < kColumns; ++c) {
        const double bq = table[static_cast<size_t>(kColumns) + static_cast<size_t>(c)];
        if (bq > 0 && std::isfinite(bq)) out.push_back({decoded(table[static_cast<size_t>(c)]), bq});
    }
    return out;
}

}  // namespace radphys::host
