// The time points at which DECAY evaluates a chain.
#pragma once

#include <cstdint>

namespace radphys {

// Writes the `count` times (s) of the grid (start, end, count) to
// times[0 .. count-1]; 0 <= start <= end and 1 <= count <= kMaxTimePoints.
//  - count 1: the end time alone.
//  - otherwise the first point is 0, the time of the given amount;
//  - start 0: a linear grid from 0 to end, as a running sum of equal steps;
//  - start > 0: the end time after 0 when count is 2; from 3 points on,
//    start is the first non-zero time and the points from it to end are
//    spaced evenly on a logarithmic scale.
void MakeTimeGrid(double start, double end, int32_t count, double* times);

}  // namespace radphys
