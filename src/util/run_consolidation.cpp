/*
 * Splits an ordered list into runs of exactly equal neighbours, recording each run's start and
 * every element's offset within its run.
 */
#include "util/run_consolidation.h"

namespace radphys {

int32_t ConsolidateRuns(const double* v, int32_t* runStarts, int32_t* runPositions, int32_t n) {
    runStarts[1] = 1;
    int32_t runs = 1;
    if (n < 1) return runs;
    runPositions[1] = 0;
    int32_t inRun = 0;
    for (int32_t i = 2; i <= n; ++i) {
        if (v[i] == v[i - 1]) {
            ++inRun;
        } else {
            inRun = 0;
            // Example: values 5, 5, 7 give runStarts 1, 3, runPositions 0, 1, 0, and two runs.
            runStarts[++runs] = i;
        }
        runPositions[i] = inRun;
    }
    return runs;
}

}  // namespace radphys
