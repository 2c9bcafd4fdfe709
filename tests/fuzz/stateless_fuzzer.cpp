// The cheap fuzz target: the exports that keep no state beyond the energy
// cut-off (nuclide constants, line lists of one nuclide, dose and source
// weight, interaction coefficients and mixtures, index sort and runs), many
// calls per input, each checked against the header's promise. It leaves the
// decay store, the shield and the build-up table alone, so it runs at
// hundreds of thousands of calls per second.
#include <cstdint>

#include "fuzz_input.h"
#include "radphys.h"
#include "stateless_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace radphys_fuzz;
    FuzzInput in(data, size);
    // The cut-off is the one setting these exports read: the first byte
    // picks it, so each input is judged on its own.
    const uint8_t pick = in.Byte();
    const int32_t cutoff = pick < 192 ? 0 : (pick < 224 ? in.Int(0, 20000) : in.Int(0, 3000000));
    SETENERGYMIN(cutoff);
    FUZZ_CHECK(GETENERGYMIN() == cutoff, "GETENERGYMIN %d after SETENERGYMIN %d", GETENERGYMIN(), cutoff);
    for (int call = 0; call < 16 && !in.Exhausted(); ++call) CallStatelessExport(in, cutoff);
    return 0;
}
