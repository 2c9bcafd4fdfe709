// Library-wide settings: the photon energy cut-off and the version.
#pragma once

#include <cstdint>

#include "radphys.h"

namespace radphys {

// GETVERSION's value: the public header's, which follows the project version.
inline constexpr int32_t kLibraryVersion = RADPHYS_VERSION;

// A photon line counts only when its energy (eV) lies strictly above the
// cut-off. 0 at load; never negative.
int32_t EnergyCutoff();
void SetEnergyCutoff(int32_t electronVolts);

// The strict comparison every photon routine uses, integer cut-off as double.
inline bool AboveCutoff(double energyEv, int32_t cutoff) {
    return static_cast<double>(cutoff) < energyEv;
}

}  // namespace radphys
