// A decay that starts with each parent's short-lived descendants already in
// equilibrium with it: "what this source looks like today" for a source made
// long enough ago (a Cs-137 source with its Ba-137m), rather than a freshly
// separated parent.
//
// Each parent brings the descendants that EquilibriumDescendants (the rule
// of the dose rate's daughters) finds, at their equilibrium activity, as
// parents of their own: from then on they decay, feed their own daughters
// and are fed by the parent exactly as in any mixture, so the activities at
// time 0 are those of the equilibrium and the decay from there is exact.
// Nothing is counted twice: a descendant that the mixture lists itself keeps
// the amount given for it and is not added from its parent.
#pragma once

#include <vector>

#include "library.h"
#include "nuclide_names.h"

namespace radphys::host {

struct StartAmount {
    NuclideIdentity id;
    double grams;
};

// The parents in their order, then the descendants each brings, in the order
// found (a descendant of two parents once per parent: both feed it). Clears
// the library's decay store. Throws std::runtime_error when the library
// cannot decay a parent, LibraryError when an amount cannot be converted.
std::vector<StartAmount> WithEquilibriumDescendants(const RadphysLibrary& lib,
                                                    const std::vector<StartAmount>& parents);

}  // namespace radphys::host
