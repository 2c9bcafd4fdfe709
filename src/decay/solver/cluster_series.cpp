// The cluster route at a time point: each node's part of the cluster from
// its prepared moments, one short series in tau per node (see "The cluster
// route" in docs/decay_solver.md).
#include "decay/solver/cluster_series.h"

#include <algorithm>
#include <cmath>

#include "decay/solver/fast_sums.h"

namespace radphys {
namespace {

// sum_i coefficient[i] x row i of a group's moments for its four slots (and,
// kWithSize, of their magnitudes), the smallest terms first. The even and
// the odd rows have sums of their own, so that each addition waits on every
// other one only: eight chains side by side keep the adder busy. Kept out of
// line: GCC at -O3, inlining both forms into AddClusterParts, makes the whole
// route some 20 % slower on the uranium series.
template <bool kWithSize>
[[gnu::noinline]] void SumGroupSeries(const double* coefficient, int32_t rows, const double* moment,
                                      const double* momentSize, double* sum, double* size) {
    static_assert(kClusterSlotGroup == 4, "the sums below are written out for four slots");
    double even0 = 0.0, even1 = 0.0, even2 = 0.0, even3 = 0.0, odd0 = 0.0, odd1 = 0.0, odd2 = 0.0, odd3 = 0.0;
    double evenSize0 = 0.0, evenSize1 = 0.0, evenSize2 = 0.0, evenSize3 = 0.0;
    double oddSize0 = 0.0, oddSize1 = 0.0, oddSize2 = 0.0, oddSize3 = 0.0;
    // Rows i and i - 1 into sums of their own (the count is even).
    for (int32_t i = rows - 1; i >= 1; i -= 2) {
        const double e = coefficient[i], f = coefficient[i - 1];
        const double* row = moment + i * kClusterSlotGroup;
        const double* below = row - kClusterSlotGroup;
        odd0 += e * row[0];
        odd1 += e * row[1];
        odd2 += e * row[2];
        odd3 += e * row[3];
        even0 += f * below[0];
        even1 += f * below[1];
        even2 += f * below[2];
        even3 += f * below[3];
        if constexpr (kWithSize) {
            const double* rowSize = momentSize + i * kClusterSlotGroup;
            const double* belowSize = rowSize - kClusterSlotGroup;
            oddSize0 += e * rowSize[0];
            oddSize1 += e * rowSize[1];
            oddSize2 += e * rowSize[2];
            oddSize3 += e * rowSize[3];
            evenSize0 += f * belowSize[0];
            evenSize1 += f * belowSize[1];
            evenSize2 += f * belowSize[2];
            evenSize3 += f * belowSize[3];
        }
    }
    sum[0] = even0 + odd0;
    sum[1] = even1 + odd1;
    sum[2] = even2 + odd2;
    sum[3] = even3 + odd3;
    if constexpr (kWithSize) {
        size[0] = evenSize0 + oddSize0;
        size[1] = evenSize1 + oddSize1;
        size[2] = evenSize2 + oddSize2;
        size[3] = evenSize3 + oddSize3;
    }
}

}  // namespace

void AddClusterParts(const ChainTree& c, const ClusterTables& tables, PointScratch& work, double t,
                     const ClusterSplit& split, const NegligibleShare& limits) {
    std::fill(work.clusterTail, work.clusterTail + c.nodeCount, 0.0);
    std::fill(work.clusterNegligible, work.clusterNegligible + c.nodeCount, false);
    // A path's one clustered member: its own fast terms.
    for (int32_t k = 0; k < tables.singleRunCount; ++k) {
        const ClusterTables::TermRun& run = tables.singleRun[k];
        const double lambdaT = c.node[run.owner].decayConstant * t;
        if (lambdaT < c.node[run.owner].skipFrom) AddOwnerTerms(c, work, run.owner, lambdaT, run.first, run.end);
    }
    if (tables.slotCount == 0) return;
    // exp(-tau) tau^i / i!, all positive, up to where tau^i / i! has fallen
    // below kSeriesPrecision and as many rows beyond as a path has clustered
    // members (its moments start n - 1 rows up), plus kDegreeMargin, made even.
    const double tau = split.scaleRate * t;
    double coefficient[kClusterRows + 1];
    coefficient[0] = std::exp(-tau);
    coefficient[1] = coefficient[0] * tau;
    // Two steps at a time, so that the even and the odd powers proceed side
    // by side; tau^i / i! < kSeriesPrecision where coefficient[i] is below
    // that fraction of coefficient[0].
    const double square = tau * tau;
    const double small = kSeriesPrecision * coefficient[0];
    int32_t rows = tables.momentRows;
    bool converged = false;
    for (int32_t i = 2; i < rows; i += 2) {
        coefficient[i] = coefficient[i - 2] * (square * kReciprocal.value[i - 1] * kReciprocal.value[i]);
        coefficient[i + 1] = coefficient[i - 1] * (square * kReciprocal.value[i] * kReciprocal.value[i + 1]);
        if (!converged && coefficient[i] < small && coefficient[i + 1] < small) {
            converged = true;
            rows = std::min(rows, EvenUp(i + tables.mostClustered + kDegreeMargin));
        }
    }
    // Two or more clustered members: the series, a group of slots at a time,
    // the smallest terms first.
    for (int32_t group = 0; group < tables.slotCount; group += kClusterSlotGroup) {
        // A slot whose share is negligible by the first of the bounds (see
        // ChildBound in negligible_share.cpp), which needs no other node's, is marked and left at 0;
        // a group of such is skipped. Early in a long chain most deep
        // members are of this kind.
        bool wholeGroupNegligible = true;
        for (int32_t j = 0; j < kClusterSlotGroup && group + j < tables.slotCount; ++j) {
            const int32_t v = tables.slotNode[group + j];
            const ChainTree::Node& n = c.node[v];
            work.clusterNegligible[v] = IsNegligible(n, n.logGrowthBound + (n.depth - 1) * limits.logT, limits);
            wholeGroupNegligible = wholeGroupNegligible && work.clusterNegligible[v];
        }
        if (wholeGroupNegligible) continue;
        const double* moment = tables.clusterMoment + MomentIndex(group, 0);
        const double* momentSize = tables.clusterMomentSize + MomentIndex(group, 0);
        double sum[kClusterSlotGroup], size[kClusterSlotGroup];
        if (tables.definiteGroup[group / kClusterSlotGroup]) {
            SumGroupSeries<false>(coefficient, rows, moment, nullptr, sum, nullptr);
            for (int32_t j = 0; j < kClusterSlotGroup; ++j) size[j] = 2.0 * sum[j];
        } else {
            SumGroupSeries<true>(coefficient, rows, moment, momentSize, sum, size);
        }
        const double* lastSize = momentSize + (rows - 1) * kClusterSlotGroup;
        for (int32_t j = 0; j < kClusterSlotGroup && group + j < tables.slotCount; ++j) {
            const int32_t v = tables.slotNode[group + j];
            work.factor[v] += sum[j];
            work.magnitude[v] += size[j];
            work.clusterTail[v] = coefficient[rows - 1] * lastSize[j];
        }
    }
}

}  // namespace radphys
