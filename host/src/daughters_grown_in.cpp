/*
 * For each distinct parent with positive activity in an inventory, lists the equilibrium
 * descendants whose present activity is below kGrownInShare of what the activity ratio predicts.
 * An identity's activity is the sum over all matching inventory entries.
 */
#include "daughters_grown_in.h"

#include "equilibrium_daughters.h"

namespace radphys::host {

namespace {

bool same(const NuclideIdentity& a, const NuclideIdentity& b) { return a.z == b.z && a.a == b.a && a.i == b.i; }

double activityOf(const std::vector<NuclideActivity>& inventory, const NuclideIdentity& id) {
    double bq = 0;
    for (const NuclideActivity& n : inventory)
        if (same(n.id, id)) bq += n.becquerel;
    return bq;
}

}  // namespace

std::vector<DaughterShortfall> DaughtersShortOfEquilibrium(const RadphysLibrary& lib,
                                                           const std::vector<NuclideIdentity>& parents,
                                                           const std::vector<NuclideActivity>& inventory) {
    std::vector<DaughterShortfall> out;
    std::vector<NuclideIdentity> seen;
    for (const NuclideIdentity& parent : parents) {
        bool done = false;
        // A parent given more than once is handled only the first time.
        for (const NuclideIdentity& s : seen) done = done || same(s, parent);
        if (done) continue;
        seen.push_back(parent);
        const double parentBq = activityOf(inventory, parent);
        // The negated comparison also skips a NaN activity.
        if (!(parentBq > 0)) continue;
        for (const EquilibriumMember& m : EquilibriumDescendants(lib, parent)) {
            const double wanted = m.activityRatio * parentBq;
            const double present = activityOf(inventory, m.id);
            // E.g. ratio 1 and parent 100 Bq: a daughter below kGrownInShare × 100 Bq is reported
            // with both values.
            if (present < kGrownInShare * wanted) out.push_back({parent, m.id, wanted, present});
        }
    }
    return out;
}

}  // namespace radphys::host
