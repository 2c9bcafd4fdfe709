/*
 * Finds a nuclide's dose-rate constant twice, once with all lines and once above an energy cut,
 * and adds the contribution of its equilibrium daughters for each becquerel of the parent. The
 * library's minimum-energy setting is shared state. Its previous value is read first and restored
 * on both the normal path and the exception path. The daughters' GETDOSE calls run while the cut
 * is still set.
 */
#include "dose_constant.h"

#include <cmath>
#include <stdexcept>
#include <vector>

#include "equilibrium_daughters.h"
#include "host_error.h"

namespace radphys::host {

namespace {

// The library's cut-off is a whole number of eV in a 32-bit integer.
int32_t cutoffOf(double cutEv) {
    // The negated comparison also rejects NaN. floor drops any fractional eV, so 1500.7 eV becomes
    // 1500.
    if (!(cutEv >= 0) || cutEv > 2147483647.0) throw InputError("the energy cut must lie between 0 and 2.1 GeV");
    return static_cast<int32_t>(std::floor(cutEv));
}

}  // namespace

DoseConstant DoseRateConstant(const RadphysLibrary& lib, const NuclideIdentity& id, double cutEv) {
    const int32_t previous = lib.GETENERGYMIN();
    DoseConstant d;
    d.cutEv = cutEv;
    try {
        lib.SETENERGYMIN(0);
        d.allLines = lib.GETDOSE(id.z, id.a, id.i);
        lib.SETENERGYMIN(cutoffOf(cutEv));
        d.withCut = lib.GETDOSE(id.z, id.a, id.i);
        // A negative GETDOSE result is taken to mean the nuclide is missing from the data set.
        if (d.allLines < 0 || d.withCut < 0)
            throw LibraryError(NuclideName(id.z, id.a, id.i) + " is not in the data set");
        double largest = 0;
        std::vector<EquilibriumMember> members;
        try {
            members = EquilibriumDescendants(lib, id);
        } catch (const std::runtime_error&) {
            members.clear();  // a chain the library cannot decay: no daughters to speak of
        }
        for (const EquilibriumMember& m : members) {
            const double perParentBq = m.activityRatio * lib.GETDOSE(m.id.z, m.id.a, m.id.i);
            // The negated test skips daughters whose contribution is zero, negative or NaN.
            if (!(perParentBq > 0)) continue;
            d.daughters += perParentBq;
            // A strict comparison means that on a tie the first daughter listed stays the main
            // daughter.
            if (perParentBq > largest) {
                largest = perParentBq;
                d.mainDaughter = NuclideName(m.id.z, m.id.a, m.id.i);
            }
        }
    } catch (...) {
        lib.SETENERGYMIN(previous);
        throw;
    }
    lib.SETENERGYMIN(previous);
    return d;
}

}  // namespace radphys::host
