// Exports of the dose rate at 1 m and the photon source weight. They differ
// on purpose for an absent nuclide: GETDOSE reports -2, GETSV and GETMCNPWT
// give 0 (no photons from it).
#include "radphys.h"

#include "photons/dose_rate.h"

extern "C" {

RADPHYS_API double RADPHYS_CALL GETDOSE(int32_t Z, int32_t A, int32_t I) { return radphys::DoseRatePerBecquerel(Z, A, I); }

RADPHYS_API double RADPHYS_CALL GETSV(int32_t Z, int32_t A, int32_t I, double activityBq) {
    return radphys::DoseRateOfActivity(Z, A, I, activityBq);
}

RADPHYS_API double RADPHYS_CALL GETMCNPWT(int32_t Z, int32_t A, int32_t I) { return radphys::PhotonSourceWeight(Z, A, I); }

}  // extern "C"
