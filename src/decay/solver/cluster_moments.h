// The cluster route, its part that holds from point to point. Mostly the
// fast sum cancels because a few long-lived members have l t far below 1
// while the others are well above it. Where the chain's smallest constants
// form such a cluster, a node's clustered terms are replaced by the divided
// difference over the cluster of a smooth function,
//   front x exp(-tau) sum_i tau^i / i! x M_i,   tau = l_top t,
// whose moments M_i do not depend on t while the cluster holds the same
// members: they are worked out here once per split, along the tree one
// member at a time, and each time point takes one dot product per node
// (cluster_series.h). The derivation is in "The cluster route" in
// docs/decay_solver.md.
#pragma once

#include <cstdint>

#include "decay/solver/prepared_chain.h"

namespace radphys {

// Terms of the series below this fraction of its magnitude are dropped.
inline constexpr double kSeriesPrecision = 1e-17;
// Rows of the series in tau beyond where its terms fall below
// kSeriesPrecision; the size of the last term kept is checked too.
inline constexpr int32_t kDegreeMargin = 2;

struct ClusterSplit {
    int32_t top;         // index of the largest clustered distinct constant; -1: no usable cluster
    double topConstant;  // constants at or below it are clustered (-1 without a cluster)
    double scaleRate;    // tau / t
};

// 1 / i, so that the series' coefficients take no division.
struct Reciprocals {
    double value[kClusterRows + 2];
    constexpr Reciprocals() : value{} {
        for (int32_t i = 1; i < kClusterRows + 2; ++i) value[i] = 1.0 / i;
    }
};
inline constexpr Reciprocals kReciprocal{};

// n, or n + 1 if odd: the series take their rows two at a time.
inline int32_t EvenUp(int32_t n) { return n + n % 2; }

// Position of row i of a slot's moments: its group's rows one after the
// other, so that a group's series reads one stretch of memory.
inline int32_t MomentIndex(int32_t slot, int32_t i) {
    return ((slot / kClusterSlotGroup) * kClusterRows + i) * kClusterSlotGroup + slot % kClusterSlotGroup;
}

// The cluster at time t: the largest set of the chain's smallest scaled
// constants that stays at or below a small bound with the next constant far
// enough above its largest. top -1 where there is no usable cluster.
ClusterSplit ChooseCluster(const ChainTree& chain, double t);

// The moments of every node with two or more clustered members, and the
// runs of fast terms of a path's one clustered member, into `tables` for the
// split, unless they hold those of the split last used. False when the
// split needs more room than the tables have (cancelled nodes then take the
// stable route).
bool PrepareClusterMoments(const ChainTree& chain, ClusterTables& tables, const ClusterSplit& split);

}  // namespace radphys
