// The cluster route at a time point: each node's part of the cluster as one
// short series in tau from the moments of cluster_moments.h (see "The
// cluster route" in docs/decay_solver.md).
#pragma once

#include "decay/solver/cluster_moments.h"
#include "decay/solver/negligible_share.h"
#include "decay/solver/prepared_chain.h"

namespace radphys {

// Adds to work.factor of every node the cluster's part of its factor at
// time t (with the split's moments ready in `tables`), to work.magnitude the
// series of its magnitudes, and puts in work.clusterTail the size of the
// last term kept: the fast sums hold the terms of the separated constants
// alone. A node with one clustered member has that member's fast terms
// instead; a node whose share is negligible by the first bound of
// negligible_share.h is marked in work.clusterNegligible and left at 0.
void AddClusterParts(const ChainTree& chain, const ClusterTables& tables, PointScratch& work, double t,
                     const ClusterSplit& split, const NegligibleShare& limits);

}  // namespace radphys
