// Which daughters a result at some time leaves short of equilibrium: a
// freshly separated parent (every decay table starts with its daughters at
// 0) is not the source a person holds, whose daughters have long grown in.
// Sr-90 alone gives 1.16 W per kCi of heat; with Y-90 in equilibrium 6.69 W.
// The hosts name what is missing and the option that adds it.
#pragma once

#include <vector>

#include "library.h"
#include "photon_source.h"

namespace radphys::host {

struct DaughterShortfall {
    NuclideIdentity parent;
    NuclideIdentity daughter;
    double equilibriumBq = 0;  // the daughter's activity in equilibrium with the parent's at that time
    double presentBq = 0;      // its activity in the inventory at that time
};

// A daughter counts as grown in from this share of its equilibrium activity.
inline constexpr double kGrownInShare = 0.9;

// For each parent (once, in order), the descendants in equilibrium with it
// (equilibrium_daughters.h) whose activity in `inventory` (the activities of
// every member at one time) is below kGrownInShare of their equilibrium with
// the parent's activity there. Clears the library's decay store. Throws
// std::runtime_error when the library cannot decay a parent.
std::vector<DaughterShortfall> DaughtersShortOfEquilibrium(const RadphysLibrary& lib,
                                                           const std::vector<NuclideIdentity>& parents,
                                                           const std::vector<NuclideActivity>& inventory);

}  // namespace radphys::host
