// Exports of the decay subsystem: DECAY and RESETMEM.
#include "radphys.h"

#include "inventory/decay_call.h"
#include "inventory/result_store.h"

extern "C" {

RADPHYS_API int32_t RADPHYS_CALL DECAY(double* table, int32_t Z, int32_t A, int32_t I, double amountGrams, double startSeconds,
                                       double endSeconds, int32_t points, int32_t mode) {
    return radphys::Decay(table, Z, A, I, amountGrams, startSeconds, endSeconds, points, mode);
}

// Empties the decay result store and forgets its grid, including a grid that
// failed DECAY's checks and would otherwise refuse every later call. The
// energy cut-off and every other subsystem's state are left alone. Cannot
// fail.
RADPHYS_API int32_t RADPHYS_CALL RESETMEM(void) {
    radphys::ClearStore();
    return 0;
}

}  // extern "C"
