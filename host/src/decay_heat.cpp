/*
 * Looks up a nuclide's mean energies per decay in a static table and turns them into heat power
 * for a given activity. The records are sorted once by (Z, A, I) into a pointer vector and found
 * by binary search. A nuclide that is not found gives a default DecayEnergy, which DecayHeat
 * multiplies like any other.
 */
#include "decay_heat.h"

#include <algorithm>
#include <tuple>
#include <vector>

#include "decay_energy_table.h"

namespace radphys::host {
namespace {

auto keyOf(int32_t z, int32_t a, int32_t i) { return std::make_tuple(z, a, i); }

// The records sorted by (Z, A, I) once, for a binary search.
const std::vector<const data::DecayEnergyRecord*>& sortedRecords() {
    // Sorted once on first use; the records themselves stay in place and only pointers are
    // ordered.
    static const std::vector<const data::DecayEnergyRecord*> sorted = [] {
        std::vector<const data::DecayEnergyRecord*> v;
        v.reserve(static_cast<size_t>(data::kDecayEnergyRecordCount));
        for (int32_t k = 0; k < data::kDecayEnergyRecordCount; ++k) v.push_back(&data::kDecayEnergyRecords[k]);
        std::sort(v.begin(), v.end(), [](const auto* x, const auto* y) {
            return keyOf(x->z, x->a, x->i) < keyOf(y->z, y->a, y->i);
        });
        return v;
    }();
    return sorted;
}

}  // namespace

DecayEnergy MeanDecayEnergy(NuclideIdentity id) {
    const auto& records = sortedRecords();
    const auto wanted = keyOf(id.z, id.a, id.i);
    const auto it = std::lower_bound(records.begin(), records.end(), wanted,
                                     [](const auto* r, const auto& k) { return keyOf(r->z, r->a, r->i) < k; });
    DecayEnergy e;
    // When the nuclide is not found, the default-constructed DecayEnergy is returned unchanged.
    if (it == records.end() || keyOf((*it)->z, (*it)->a, (*it)->i) != wanted) return e;
    const data::DecayEnergyRecord& r = **it;
    // The fission energy counts toward alpha and is also reported on its own.
    e.alpha = r.heavy + r.fission;
    e.beta = r.light;
    e.gamma = r.electromagnetic;
    e.alphaUncertainty = r.heavyUncertainty;
    e.betaUncertainty = r.lightUncertainty;
    e.gammaUncertainty = r.electromagneticUncertainty;
    e.fission = r.fission;
    e.radioactive = true;
    e.evaluated = r.evaluated != 0;
    return e;
}

HeatSplit DecayHeat(NuclideIdentity id, double becquerel) {
    const DecayEnergy e = MeanDecayEnergy(id);
    // eV per decay × decays per second × joules per eV gives watts; e.g. 1e6 eV at 1 Bq is about
    // 1.6e-13 W.
    const double perBq = becquerel * kJoulePerEv;
    return {e.alpha * perBq, e.beta * perBq, e.gamma * perBq};
}

}  // namespace radphys::host
