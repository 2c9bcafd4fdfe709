/*
 * Extends a starting mixture with the equilibrium descendants of each radioactive parent. A
 * descendant's activity is its equilibrium ratio times the parent's activity, and GETMASS converts
 * that activity to grams. Descendants named in the mixture keep their given amount. A descendant
 * shared by two parents is appended once for each of them.
 */
#include "equilibrium_start.h"

#include <cmath>

#include "equilibrium_daughters.h"
#include "host_error.h"

namespace radphys::host {

std::vector<StartAmount> WithEquilibriumDescendants(const RadphysLibrary& lib,
                                                    const std::vector<StartAmount>& parents) {
    // Compares against the given parents only, not against descendants already appended to out.
    auto listed = [&](const NuclideIdentity& id) {
        for (const StartAmount& p : parents)
            if (p.id.z == id.z && p.id.a == id.a && p.id.i == id.i) return true;
        return false;
    };
    std::vector<StartAmount> out = parents;
    for (const StartAmount& p : parents) {
        const double parentBq = lib.GETBEQ(p.id.z, p.id.a, p.id.i, p.grams);
        if (!(parentBq > 0)) continue;  // stable: nothing comes with it
        for (const EquilibriumMember& d : EquilibriumDescendants(lib, p.id)) {
            if (listed(d.id)) continue;  // the mixture gives its amount itself
            // For example, a ratio of 0.5 and a parent of 2e6 Bq ask GETMASS for the grams of 1e6
            // Bq of the descendant.
            const double grams = lib.GETMASS(d.id.z, d.id.a, d.id.i, d.activityRatio * parentBq);
            if (!(grams > 0) || !std::isfinite(grams))
                throw LibraryError("the equilibrium amount of " + NuclideName(d.id.z, d.id.a, d.id.i) +
                                   " cannot be computed");
            out.push_back({d.id, grams});
        }
    }
    return out;
}

}  // namespace radphys::host
