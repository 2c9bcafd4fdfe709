// Exports of the list utilities: index sort and runs of equal values. Both
// work on caller arrays indexed from 1 and keep no state.
#include "radphys.h"

#include "util/index_sort.h"
#include "util/run_consolidation.h"

int32_t MathFuncs::MyMathFuncs::GETIDXTAB(double* values, int32_t* index, int32_t n) {
    return radphys::IndexSort(values, index, n);
}

int32_t MathFuncs::MyMathFuncs::LISTCONSOL(double* values, int32_t* runStarts, int32_t* runPositions, int32_t n) {
    return radphys::ConsolidateRuns(values, runStarts, runPositions, n);
}
