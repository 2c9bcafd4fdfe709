// A point source as a list of photon lines: nuclides with their activities
// (and, by default, the descendants in equilibrium with them) and/or lines
// given directly as an energy and a number of photons per second.
#pragma once

#include <string>
#include <vector>

#include "library.h"
#include "nuclide_names.h"

namespace radphys::host {

struct NuclideActivity {
    NuclideIdentity id;
    double becquerel = 0;
};

struct PhotonLine {
    double energyEv = 0;
    double photonsPerSecond = 0;
};

// A nuclide that contributes to the source, with the activity it
// contributes (a descendant at its equilibrium ratio times its parent's).
struct SourceMember {
    NuclideIdentity id;
    double becquerel = 0;
    bool daughter = false;  // brought in by equilibrium with a parent
};

struct PhotonSource {
    std::vector<PhotonLine> lines;      // ascending energy, equal energies merged
    std::vector<SourceMember> members;  // every nuclide that was asked for its lines
    int droppedLines = 0;               // lines at or below 1 keV left out
    double droppedPhotonsPerSecond = 0;
};

// Photons at or below this energy are left out: no coefficient table reaches
// below 1 keV, and at that energy a few micrometres of anything, or a few
// millimetres of air, stop them.
inline constexpr double kLowestLineEnergyEv = 1000.0;
// The attenuation tables end at 20 MeV; a line given above it is refused.
inline constexpr double kHighestLineEnergyEv = 20e6;

// Collects the lines of every nuclide (GETPHOTONS: its gamma rays, X-rays and
// annihilation photons above the library's energy cut-off) times its
// activity, with its equilibrium descendants when `daughters` is set (except
// the descendants listed in `nuclides` themselves: they count once, with the
// activity given), plus
// the explicit lines. Throws InputError for a nuclide absent from the data
// set, a negative activity or photon rate, or an energy not in (0, 20 MeV].
PhotonSource CollectPhotonSource(const RadphysLibrary& lib, const std::vector<NuclideActivity>& nuclides,
                                 const std::vector<PhotonLine>& explicitLines, bool daughters);

}  // namespace radphys::host
