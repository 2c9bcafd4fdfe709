#include "nuclides/nuclide_lookup.h"

#include "base/capacities.h"

namespace radphys {

ResolvedNuclide DecodeLookupEntry(int32_t entry) {
    int32_t row = entry / 10;  // truncates toward zero: the absent entry -1 gives 0
    if (row < 1) return {0, 0};
    return {row, entry - 10 * row};
}

bool IdentityInRange(int32_t z, int32_t a, int32_t i) {
    // Unsigned ranges: subtracting after the conversion wraps negative
    // values to large ones without the signed overflow of INT32_MIN - 1.
    return static_cast<uint32_t>(z) - 1u <= static_cast<uint32_t>(kMaxAtomicNumber - 1) &&
           static_cast<uint32_t>(a) - 1u <= static_cast<uint32_t>(kMaxMassNumber - 1) &&
           static_cast<uint32_t>(i) <= static_cast<uint32_t>(kMaxIsomer);
}

ResolvedNuclide ResolveNuclide(int32_t z, int32_t a, int32_t i) {
    if (!IdentityInRange(z, a, i)) return {0, 0};
    return DecodeLookupEntry(kNuclideLookup[NuclideKey(z, a, i)]);
}

ResolvedNuclide LookupAnyIdentity(int32_t z, int32_t a, int32_t i) {
    if (static_cast<uint32_t>(z) > static_cast<uint32_t>(kMaxAtomicNumber) ||
        static_cast<uint32_t>(a) > static_cast<uint32_t>(kMaxMassNumber) ||
        static_cast<uint32_t>(i) > static_cast<uint32_t>(kMaxIsomer))
        return {0, 0};
    return DecodeLookupEntry(kNuclideLookup[NuclideKey(z, a, i)]);
}

}  // namespace radphys
