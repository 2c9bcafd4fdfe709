// The cluster route's preparation: the cluster of the chain's smallest
// scaled constants at a time point, and the time-independent moments of
// every node's part of it, worked out along the tree once per cluster split
// (see "The cluster route" in docs/decay_solver.md).
#include "decay/solver/cluster_moments.h"

#include <algorithm>
#include <cmath>

namespace radphys {
namespace {

// Clustered constants lie at or below this z = l t, so that exp(tau v) is a
// short series across the cluster.
constexpr double kClusterLimit = 4.0;
// The separated constants lie at least this factor above the cluster bound,
// so that their series in v converge at least as fast as 3^-j, and at least
// kClusterDistance above it, so that their terms and the cluster's part do
// not cancel much (constants much closer than that behave as one cluster:
// their exponentials differ little). What cancellation is left shows in the
// test of the result against its magnitudes.
constexpr double kClusterGap = 4.0;
constexpr double kClusterDistance = 0.5;
// Below this rho a separated member's series 1 / (1 + rho v) is cut after
// rho^2 where the correlation does not fall off (rho^3 = 1e-21, well below
// the rounding even where C grows a millionfold over three places).
constexpr double kShortSeriesRatio = 1e-7;
// The correlation C is carried this many places (beyond where the separated
// members' series fall below kSeriesPrecision) past the indices read, at both
// ends, so that cutting it there does not reach them.
constexpr int32_t kCorrelationMargin = 6;

// The first degree j at which x^j / j! is below kSeriesPrecision (at most
// kClusterRows + 1), and the first at which r^j is.
int32_t ExponentialDegree(double x) {
    int32_t d = 0;
    for (double term = 1.0; term >= kSeriesPrecision && d <= kClusterRows; term *= x * kReciprocal.value[d]) ++d;
    return d;
}
int32_t GeometricDegree(double r) {
    return r > 0.0 ? static_cast<int32_t>(std::ceil(std::log(kSeriesPrecision) / std::log(r))) : 0;
}

// A clustered member of v = w: C'_s = C_s + w C'_(s-1) over the span, for the
// correlation and for its magnitudes. Taken two steps at a time,
// C'_s = (C_s + w C_(s-1)) + w^2 C'_(s-2), so that the even and the odd
// places form chains that proceed side by side.
void AddClusteredMember(const double* in, const double* inSize, double w, int32_t span, double* out,
                        double* outSize) {
    out[0] = in[0];
    outSize[0] = inSize[0];
    if (span > 1) {
        out[1] = in[1] + w * out[0];
        outSize[1] = inSize[1] + w * outSize[0];
    }
    const double w2 = w * w;
    for (int32_t s = 2; s < span; ++s) {
        out[s] = (in[s] + w * in[s - 1]) + w2 * out[s - 2];
        outSize[s] = (inSize[s] + w * inSize[s - 1]) + w2 * outSize[s - 2];
    }
}

// A separated member: C'_s = kappa C_s - rho C'_(s+1) (and +rho for the
// magnitudes) for s = top .. 0, with C'_(top+1) in place; two steps at a
// time, C'_s = kappa (C_s - rho C_(s+1)) + rho^2 C'_(s+2).
void AddSeparatedMember(const double* in, const double* inSize, double kappa, double rho, int32_t top, double* out,
                        double* outSize) {
    if (top < 0) return;
    out[top] = kappa * in[top] - rho * out[top + 1];
    outSize[top] = kappa * inSize[top] + rho * outSize[top + 1];
    const double rho2 = rho * rho;
    for (int32_t s = top - 1; s >= 0; --s) {
        out[s] = kappa * (in[s] - rho * in[s + 1]) + rho2 * out[s + 2];
        outSize[s] = kappa * (inSize[s] + rho * inSize[s + 1]) + rho2 * outSize[s + 2];
    }
}

// The first clustered member u of its paths keeps its fast terms for its
// subtree down to the next clustered members (their subtrees have two or
// more): the runs of targets between them.
void ListSingleRuns(const ChainTree& c, ClusterTables& tables, int32_t u, double topConstant) {
    const int32_t end = u + c.subtreeSize[u];
    int32_t from = u + (c.node[u].depth == 1 ? 1 : 0);
    for (int32_t v = u + 1; v <= end; ++v) {
        if (v < end && c.node[v].decayConstant > topConstant) continue;
        if (v > from) tables.singleRun[tables.singleRunCount++] = {u, from, v};
        if (v < end) v += c.subtreeSize[v] - 1;  // past the clustered member's subtree
        from = v + 1;
    }
}

}  // namespace

// The cluster at time t: the largest set of the chain's smallest scaled
// constants that stays at or below kClusterLimit with the next constant far
// enough above its largest (kClusterGap, kClusterDistance). No usable cluster
// (every small constant has a neighbour too close above it): top -1, and the
// cancelled factors take the stable route.
ClusterSplit ChooseCluster(const ChainTree& c, double t) {
    const double* constant = c.distinctConstant;
    const int32_t count = c.distinctConstantCount;
    int32_t top = -1;
    for (int32_t j = 0; j < count && constant[j] * t <= kClusterLimit; ++j) {
        const double z = constant[j] * t;
        const double next = j + 1 < count ? constant[j + 1] * t : HUGE_VAL;
        if (next >= kClusterGap * z && next >= z + kClusterDistance) top = j;
    }
    if (top < 0) return {-1, -1.0, 0.0};
    if (constant[top] > 0.0) return {top, constant[top], constant[top]};
    // Only stable members (z = 0) clustered: a fixed fraction of the next
    // constant scales the series, so that the split, and its moments, stay
    // the same from point to point. Once that constant lies beyond
    // kClusterGap x kClusterLimit, every other term is below exp(-16) of the
    // stable members' own, which cannot cancel against it: the fast sum
    // serves, and its test catches what cancels among the others.
    const double next = top + 1 < count ? constant[top + 1] : HUGE_VAL;
    if (next * t > kClusterGap * kClusterLimit) return {-1, -1.0, 0.0};
    return {top, constant[top], next / kClusterGap};
}

// The moments M_i of every node (see cluster_moments.h) for the split,
// unless they are those of the split last used. False when the split needs
// more room than the tables have.
bool PrepareClusterMoments(const ChainTree& c, ClusterTables& tables, const ClusterSplit& split) {
    if (tables.momentTop == split.top && tables.momentRate == split.scaleRate) return tables.momentRows > 0;
    tables.momentTop = split.top;
    tables.momentRate = split.scaleRate;
    tables.momentRows = 0;
    // The most clustered members of a path (clusterCount per depth serves
    // as the running count down the tree).
    int32_t mostClustered = 0;
    tables.clusterCount[0] = 0;
    for (int32_t v = 0; v < c.nodeCount; ++v) {
        const ChainTree::Node& n = c.node[v];
        if (n.stableOnly) continue;
        tables.clusterCount[n.depth] =
            tables.clusterCount[n.depth - 1] + (n.decayConstant <= split.topConstant ? 1 : 0);
        mostClustered = std::max(mostClustered, tables.clusterCount[n.depth]);
    }
    // An even count of rows, which the series take two at a time.
    const int32_t rows = EvenUp(mostClustered + ExponentialDegree(kClusterLimit) + kDegreeMargin);
    // The slowest separated series is that of the constant next above the
    // cluster.
    double slowest = 0.0;
    if (split.top + 1 < c.distinctConstantCount) {
        const double r = split.scaleRate / c.distinctConstant[split.top + 1];
        slowest = r / (1.0 - r);
    }
    const int32_t margin = GeometricDegree(slowest) + kCorrelationMargin;
    // C_s is kept for s = low .. low + span - 1: M_i = C_(i-n+1) reads
    // s = 1 - n .. rows - n for n = 1 .. mostClustered.
    const int32_t low = 1 - mostClustered - margin;
    const int32_t span = rows + mostClustered + 2 * margin - 1;
    if (rows > kClusterRows || span > kClusterSpan) return false;

    // Before the parent: R = 1 and no clustered member, C_s = 1 at s = 0.
    std::fill(tables.clusterState[0], tables.clusterState[0] + span, 0.0);
    std::fill(tables.clusterStateSize[0], tables.clusterStateSize[0] + span, 0.0);
    tables.clusterState[0][-low] = 1.0;
    tables.clusterStateSize[0][-low] = 1.0;
    tables.clusterCount[0] = 0;
    tables.clusterProduct[0] = 1.0;
    tables.slotCount = 0;
    tables.singleRunCount = 0;
    tables.mostClustered = mostClustered;
    const double rate = split.scaleRate;
    for (int32_t v = 0; v < c.nodeCount; ++v) {
        const ChainTree::Node& n = c.node[v];
        if (n.stableOnly) continue;  // so are its descendants: never read
        const int32_t m = n.depth;
        const double* in = tables.clusterState[m - 1];
        const double* inSize = tables.clusterStateSize[m - 1];
        double* out = tables.clusterState[m];
        double* outSize = tables.clusterStateSize[m];
        const double l = n.decayConstant;
        // z1 ... z(m-1) over the parts of the sum: tau^(n-1) x the clustered
        // ancestors' u = l / l_top, and for a separated node of its own a
        // further r (its 1 / (z - x) has no partner in the product).
        double front = tables.clusterProduct[m - 1];
        if (l <= split.topConstant) {
            const double u = l / rate;
            const double w = 1.0 - u;
            AddClusteredMember(in, inSize, w, span, out, outSize);
            if (tables.clusterCount[m - 1] == 0) ListSingleRuns(c, tables, v, split.topConstant);
            tables.clusterCount[m] = tables.clusterCount[m - 1] + 1;
            tables.clusterProduct[m] = front * u;
        } else {
            const double r = rate / l;
            const double kappa = 1.0 / (1.0 - r);
            const double rho = r * kappa;
            out[span - 1] = kappa * in[span - 1];
            outSize[span - 1] = kappa * inSize[span - 1];
            // C'_s = kappa sum_j (-rho)^j C_(s+j). Most separated members lie
            // far above the cluster: for s >= 0 their series stops at rho^2
            // and each C'_s is formed on its own. Below, C_s is itself of the
            // order of the separated series' tails, rho^-s, and the recurrence
            // runs on.
            int32_t s = span - 2;
            if (rho < kShortSeriesRatio) {
                const double rho2 = rho * rho;
                out[span - 2] = kappa * (in[span - 2] - rho * in[span - 1]);
                outSize[span - 2] = kappa * (inSize[span - 2] + rho * inSize[span - 1]);
                for (int32_t k = -low; k < span - 2; ++k) {
                    out[k] = kappa * ((in[k] - rho * in[k + 1]) + rho2 * in[k + 2]);
                    outSize[k] = kappa * ((inSize[k] + rho * inSize[k + 1]) + rho2 * inSize[k + 2]);
                }
                s = -low - 1;
            }
            AddSeparatedMember(in, inSize, kappa, rho, s, out, outSize);
            tables.clusterCount[m] = tables.clusterCount[m - 1];
            tables.clusterProduct[m] = front;
            front *= r;
        }
        const int32_t count = tables.clusterCount[m];
        if (count < 2) continue;  // its clustered term, if any, is a fast term
        const int32_t slot = tables.slotCount++;
        tables.slotNode[slot] = v;
        const int32_t first = 1 - count - low;  // index of C_(1-n)
        for (int32_t i = 0; i < rows; ++i) {
            tables.clusterMoment[MomentIndex(slot, i)] = front * out[first + i];
            tables.clusterMomentSize[MomentIndex(slot, i)] = front * outSize[first + i];
        }
    }
    // The last group of slots padded with zeros.
    for (int32_t slot = tables.slotCount; slot % kClusterSlotGroup != 0; ++slot)
        for (int32_t i = 0; i < rows; ++i) {
            tables.clusterMoment[MomentIndex(slot, i)] = 0.0;
            tables.clusterMomentSize[MomentIndex(slot, i)] = 0.0;
        }
    // Groups whose moments are all positive and at least half their
    // magnitudes: their series' magnitude is at most twice its value.
    for (int32_t group = 0; group < tables.slotCount; group += kClusterSlotGroup) {
        bool definite = true;
        for (int32_t i = 0; i < rows * kClusterSlotGroup; ++i) {
            const double moment = tables.clusterMoment[MomentIndex(group, 0) + i];
            definite = definite && moment >= 0.0 && tables.clusterMomentSize[MomentIndex(group, 0) + i] <= 2.0 * moment;
        }
        tables.definiteGroup[group / kClusterSlotGroup] = definite;
    }
    tables.momentRows = rows;
    return true;
}

}  // namespace radphys
