// The photon spectrum of an inventory of any size. The library's inventory
// spectrum builds its list in a fixed work list of 999 lines and refuses a
// larger inventory (Am-241 decayed for 100 y already has more lines). The
// hosts then combine each nuclide's own lines here, with the library's own
// sort and merge (src/inventory/spectrum_merge.h): each line's yield times
// the nuclide's share of the inventory's total activity, all lines in
// descending energy, lines of exactly equal energy merged by adding their
// yields. Given the activities the library's DECAY gives for its store, the
// result is the library's inventory spectrum bit for bit.
#pragma once

#include <vector>

#include "nuclide_names.h"

namespace radphys::host {

struct RadphysLibrary;

struct InventoryMember {
    NuclideIdentity id;
    double activityBq;
};

struct InventoryLine {
    double energyEv;
    double yield;  // photons per decay of the inventory as a whole
};

// The combined spectrum: gamma lines only, or gamma and X-ray lines (with the
// annihilation radiation). The energy cut-off does not apply (as in the
// library's inventory spectrum); the library's cut-off is restored
// afterwards. Empty when the total activity is 0; a member without activity
// keeps its lines at yield 0, as in the library's spectrum. Throws
// InputError for an activity that is negative or no finite number, and
// LibraryError when a member's lines cannot be read or a merged yield leaves
// the range of doubles.
std::vector<InventoryLine> CombineInventoryLines(const RadphysLibrary& lib,
                                              const std::vector<InventoryMember>& members, bool gammaOnly);

}  // namespace radphys::host
