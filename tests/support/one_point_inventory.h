// Puts a one-point inventory straight into the decay result store, for the
// tests and benchmarks of the inventory spectrum: exactly the given masses at
// a single time point, without decaying anything.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "inventory/result_store.h"

namespace radphys::testing_support {

struct StoredNuclide {
    int32_t code;  // 10000 Z + 1000 I + A
    double grams;  // mass at the last (only) time point
};

// Returns MergeCall's status (kStoreOk on success).
inline int32_t StoreOnePointInventory(std::initializer_list<StoredNuclide> nuclides) {
    static CallTable call;  // megabytes: not on the stack
    ClearStore();
    RememberGrid({1.0, 0.0, 1, 1, true});
    call.nuclideCount = 0;
    call.pointCount = 1;
    call.time[0] = 1.0;
    double total = 0.0;
    for (const StoredNuclide& n : nuclides) {
        call.code[call.nuclideCount] = n.code;
        call.amount[call.nuclideCount][0] = n.grams;
        ++call.nuclideCount;
        total += n.grams;
    }
    return MergeCall(call, total);
}

}  // namespace radphys::testing_support
