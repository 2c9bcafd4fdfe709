// Exports of the build-up tables: the host's table of build-up factors and
// its lookup, and the Taylor coefficient sets.
#include "radphys.h"

#include "shielding/buildup_table.h"
#include "shielding/taylor_sets.h"

extern "C" {

RADPHYS_API int32_t RADPHYS_CALL LOAD_BUILDUPT(const double* table, int32_t mfpCount, int32_t energyCount) {
    return radphys::LoadBuildupTable(table, mfpCount, energyCount);
}

RADPHYS_API double RADPHYS_CALL GETBUILDUP(double energy, double depthMfp) { return radphys::BuildupFactor(energy, depthMfp); }

}  // extern "C"

int32_t MathFuncs::MyMathFuncs::LOAD_TAYLORS(double* a, double* b, double* c, double* d) {
    return radphys::LoadTaylorSet(a, b, c, d);
}
