// Exports of the library frame: the energy cut-off and the version.
#include "radphys.h"

#include "base/settings.h"

extern "C" {

RADPHYS_API int32_t SETENERGYMIN(int32_t cutoffEv) {
    radphys::SetEnergyCutoff(cutoffEv);
    return 0;
}

RADPHYS_API int32_t GETENERGYMIN(void) { return radphys::EnergyCutoff(); }

RADPHYS_API int32_t GETVERSION(void) { return radphys::kLibraryVersion; }

}  // extern "C"
