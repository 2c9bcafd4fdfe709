// An inventory as it will be after a time: every parent decayed with all its
// descendants (the library's DECAY on one grid), read back as activities.
// What a model's source with `decay: 10 y` holds: a drum after storage.
#pragma once

#include <vector>

#include "equilibrium_start.h"
#include "library.h"
#include "photon_source.h"

namespace radphys::host {

// The activity of every member (parents and descendants) with activity left
// after `seconds` (0 or more: at 0, the parents' own activities), in the
// order DECAY first lists them. Clears the library's decay store before and
// after. Throws InputError for a negative or infinite time, LibraryError
// when the library refuses the decay (with its status in words).
std::vector<NuclideActivity> ActivitiesAfter(const RadphysLibrary& lib, const std::vector<StartAmount>& parents,
                                             double seconds);

}  // namespace radphys::host
