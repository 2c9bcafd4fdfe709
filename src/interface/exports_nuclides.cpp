// Exports of the nuclide constants. Each returns -2 when the identity is out
// of range or the nuclide is not in the data set, and 0 for a stable nuclide.
#include "radphys.h"

#include "nuclides/nuclide_constants.h"

extern "C" {

RADPHYS_API double RADPHYS_CALL HALFLIFE(int32_t Z, int32_t A, int32_t I) { return radphys::HalfLife(Z, A, I); }

RADPHYS_API double RADPHYS_CALL GETBEQ(int32_t Z, int32_t A, int32_t I, double massGrams) {
    return radphys::ActivityOfMass(Z, A, I, massGrams);
}

RADPHYS_API double RADPHYS_CALL GETMASS(int32_t Z, int32_t A, int32_t I, double activityBq) {
    return radphys::MassOfActivity(Z, A, I, activityBq);
}

RADPHYS_API double RADPHYS_CALL GETTOXIC(int32_t Z, int32_t A, int32_t I, double massGrams) {
    return radphys::ToxicityOfMass(Z, A, I, massGrams);
}

}  // extern "C"
