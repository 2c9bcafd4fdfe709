// The short-lived descendants that a nuclide brings with it as a source: the
// members of its chain whose activity, relative to the parent's, has settled.
//
// Rule. The parent alone at time 0 is decayed with the library's DECAY in
// activity mode to t and to 2t, t = min(4 half-lives of the parent, 1 year).
// A descendant is in equilibrium when its activity per becquerel of parent
// changes by less than 1 % between t and 2t; it then comes with the parent at
// that ratio (taken at 2t), which carries its branching and, for a transient
// equilibrium, the factor lambda_d / (lambda_d - lambda_p). A descendant that
// is still growing in (its ratio rises between t and 2t) is left out with all
// that lies below it only through it: Cs-137 brings Ba-137m at about 0.946;
// Ra-226 brings Rn-222 to Po-214 but not Pb-210 (22 y) and what follows it;
// U-238 brings Th-234 and Pa-234m but not U-234.
//
// The calculation clears the library's decay store (RESETMEM) before and
// after: a decay the caller kept there is gone.
#pragma once

#include <vector>

#include "library.h"
#include "nuclide_names.h"

namespace radphys::host {

struct EquilibriumMember {
    NuclideIdentity id;
    double activityRatio;  // Bq of this descendant per Bq of the parent
};

// The descendants of `parent` in equilibrium with it (the parent itself not
// included), in the order DECAY lists them. Empty for a stable nuclide or
// one without such descendants. Throws std::runtime_error when the library
// cannot decay the nuclide.
std::vector<EquilibriumMember> EquilibriumDescendants(const RadphysLibrary& lib, const NuclideIdentity& parent);

// 1 year and the 1 % limit of the rule above, for tests and documentation.
inline constexpr double kEquilibriumLongestTime = 365.25 * 86400.0;
inline constexpr double kEquilibriumTolerance = 0.01;

}  // namespace radphys::host
