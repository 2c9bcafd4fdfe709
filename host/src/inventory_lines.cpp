#include "inventory_lines.h"

#include <algorithm>
#include <cmath>

#include "host_error.h"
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

std::vector<PhotonLine> CombineInventoryLines(const RadphysLibrary& lib,
                                              const std::vector<InventoryMember>& members, bool gammaOnly) {
    if (!lib.GETGAMMA || !lib.GETPHOTONS || !lib.GETENERGYMIN || !lib.SETENERGYMIN)
        throw LibraryError("the library lacks the photon-line exports");
    // Shares are taken of activities scaled by the largest, so that a total
    // beyond the range of doubles (two members near 1e308 Bq) cannot turn
    // every share into 0.
    double largest = 0.0;
    for (const InventoryMember& m : members) {
        if (!std::isfinite(m.activityBq)) throw InputError("an activity of the inventory is not a finite number");
        largest = std::max(largest, m.activityBq);
    }
    double total = 0.0;
    for (const InventoryMember& m : members)
        if (m.activityBq > 0) total += m.activityBq / largest;
    std::vector<PhotonLine> lines;
    if (!(total > 0.0)) return lines;

    CutoffAtZero cutoff(lib);
    std::vector<double> energies(kLineArraySize), yields(kLineArraySize);
    for (const InventoryMember& m : members) {
        if (!(m.activityBq > 0)) continue;
        const int32_t n = gammaOnly ? lib.GETGAMMA(energies.data(), yields.data(), m.id.z, m.id.a, m.id.i)
                                    : lib.GETPHOTONS(energies.data(), yields.data(), m.id.z, m.id.a, m.id.i);
        if (n < 0)
            throw LibraryError("the lines of " + NuclideName(m.id.z, m.id.a, m.id.i) +
                               " cannot be read: it is not in the data set");
        const double share = m.activityBq / largest / total;
        for (int32_t k = 1; k <= n && k < kLineArraySize; ++k) lines.push_back({energies[k], yields[k] * share});
    }
    // Descending energy; exactly equal energies become one line.
    std::stable_sort(lines.begin(), lines.end(),
                     [](const PhotonLine& x, const PhotonLine& y) { return x.energyEv > y.energyEv; });
    std::vector<PhotonLine> merged;
    for (const PhotonLine& l : lines) {
        if (!merged.empty() && merged.back().energyEv == l.energyEv)
            merged.back().yield += l.yield;
        else
            merged.push_back(l);
    }
    return merged;
}

}  // namespace radphys::host
