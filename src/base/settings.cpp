/*
 * Keeps the photon energy cut-off in one file-local integer, starting at 0.
 */
#include "base/settings.h"

namespace radphys {

namespace {
int32_t gEnergyCutoff = 0;
}

int32_t EnergyCutoff() { return gEnergyCutoff; }

// A negative request such as -5 stores 0.
void SetEnergyCutoff(int32_t electronVolts) { gEnergyCutoff = electronVolts < 0 ? 0 : electronVolts; }

}  // namespace radphys
