// Exports of the library frame: the energy cut-off and the version.
#include "radphys.h"

#include "base/settings.h"

extern "C" {

RADPHYS_API int32_t RADPHYS_CALL SETENERGYMIN(int32_t cutoffEv) {
    radphys::SetEnergyCutoff(cutoffEv);
    return 0;
}

RADPHYS_API int32_t RADPHYS_CALL GETENERGYMIN(void) { return radphys::EnergyCutoff(); }

RADPHYS_API int32_t RADPHYS_CALL GETVERSION(void) { return radphys::kLibraryVersion; }

}  // extern "C"
