#include "inventory_lines.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "host_error.h"
#include "inventory/spectrum_merge.h"
#include "library.h"

namespace radphys::host {
namespace {

// Room for one nuclide's line list: elements 0..1000 (lists start at 1).
constexpr int kLineArraySize = 1001;

// Sets the cut-off to 0 for its lifetime and restores the previous value.
class CutoffAtZero {
public:
    explicit CutoffAtZero(const RadphysLibrary& lib) : lib_(lib), previous_(lib.GETENERGYMIN()) {
        lib_.SETENERGYMIN(0);
    }
    ~CutoffAtZero() { lib_.SETENERGYMIN(previous_); }
    CutoffAtZero(const CutoffAtZero&) = delete;
    CutoffAtZero& operator=(const CutoffAtZero&) = delete;

private:
    const RadphysLibrary& lib_;
    int32_t previous_;
};

}  // namespace

std::vector<InventoryLine> CombineInventoryLines(const RadphysLibrary& lib,
                                              const std::vector<InventoryMember>& members, bool gammaOnly) {
    if (!lib.GETGAMMA || !lib.GETPHOTONS || !lib.GETENERGYMIN || !lib.SETENERGYMIN)
        throw LibraryError("the library lacks the photon-line exports");
    // The total in the members' order, as the library sums its store.
    double total = 0.0;
    double largest = 0.0;
    for (const InventoryMember& m : members) {
        if (!(m.activityBq >= 0.0) || !std::isfinite(m.activityBq))
            throw InputError("the activity of " + NuclideName(m.id.z, m.id.a, m.id.i) +
                             " must be a finite number of 0 Bq or more");
        total += m.activityBq;
        largest = std::max(largest, m.activityBq);
    }
    // Two members near 1e308 Bq overflow the plain total: their shares are
    // then taken of activities scaled by the largest, so that they cannot all
    // turn into 0. Below that the total is the library's own sum (a scale of
    // 1 changes no bit), and the two spectra agree exactly.
    double scale = 1.0;
    if (std::isinf(total)) {
        scale = largest;
        total = 0.0;
        for (const InventoryMember& m : members) total += m.activityBq / scale;
    }
    std::vector<InventoryLine> merged;
    if (!(total > 0.0) || !std::isfinite(total)) return merged;

    // The work list, indexed from 1 like the library's: member by member, its
    // lines (gamma, then X-ray with GETPHOTONS), each yield times the
    // member's share of the activity. A member without activity keeps its
    // lines at yield 0, as in the library's spectrum.
    std::vector<double> energy(1), yield(1);
    {
        CutoffAtZero cutoff(lib);
        std::vector<double> energies(kLineArraySize), yields(kLineArraySize);
        for (const InventoryMember& m : members) {
            const int32_t n = gammaOnly ? lib.GETGAMMA(energies.data(), yields.data(), m.id.z, m.id.a, m.id.i)
                                        : lib.GETPHOTONS(energies.data(), yields.data(), m.id.z, m.id.a, m.id.i);
            if (n < 0)
                throw LibraryError("the lines of " + NuclideName(m.id.z, m.id.a, m.id.i) +
                                   " cannot be read: it is not in the data set");
            const double share = m.activityBq / scale / total;
            for (int32_t k = 1; k <= n && k < kLineArraySize; ++k) {
                energy.push_back(energies[k]);
                yield.push_back(yields[k] * share);
            }
        }
    }
    if (energy.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max()))
        throw LibraryError("the inventory has too many photon lines to combine");
    const int32_t count = static_cast<int32_t>(energy.size() - 1);

    // Descending energy, exactly equal energies merged: the library's own
    // step, so the result is the library's wherever both apply.
    const size_t size = energy.size();
    std::vector<int32_t> order(size), runStart(size), runPosition(size);
    std::vector<double> sortedEnergy(size), sortedYield(size), outEnergy(size), outYield(size);
    const SpectrumMergeWork work{order.data(), sortedEnergy.data(), sortedYield.data(), runStart.data(),
                                 runPosition.data()};
    const int32_t runs = MergeSpectrumLines(energy.data(), yield.data(), count, work, outEnergy.data(),
                                            outYield.data());
    if (runs < 0) throw LibraryError("a yield of the inventory spectrum is beyond the range of numbers");
    for (int32_t c = 1; c <= runs; ++c)
        merged.push_back({outEnergy[static_cast<size_t>(c)], outYield[static_cast<size_t>(c)]});
    return merged;
}

}  // namespace radphys::host
