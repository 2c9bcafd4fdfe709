// The photon spectrum of an inventory of any size. The library's inventory
// spectrum builds its list in a fixed work list of 999 lines and refuses a
// larger inventory (Am-241 decayed for 100 y already has more lines). The
// hosts then combine each nuclide's own lines here, the way the library
// does: each line's yield times the nuclide's share of the inventory's total
// activity, all lines in descending energy, lines of exactly equal energy
// merged by adding their yields.
#pragma once

#include <vector>

#include "nuclide_names.h"

namespace radphys::host {

struct RadphysLibrary;

struct InventoryMember {
    NuclideIdentity id;
    double activityBq;
};

struct PhotonLine {
    double energyEv;
    double yield;  // photons per decay of the inventory as a whole
};

// The combined spectrum: gamma lines only, or gamma and X-ray lines (with the
// annihilation radiation). The energy cut-off does not apply (as in the
// library's inventory spectrum); the library's cut-off is restored
// afterwards. Empty when the total activity is 0. Throws LibraryError when a
// member's lines cannot be read.
std::vector<PhotonLine> CombineInventoryLines(const RadphysLibrary& lib,
                                              const std::vector<InventoryMember>& members, bool gammaOnly);

}  // namespace radphys::host
