// The fast route: every Bateman factor as the plain sum of its terms, each
// a prepared time-independent part times one exponential, kept where it has
// not cancelled (see "The fast route" in docs/decay_solver.md).
#pragma once

#include <cstdint>

#include "decay/solver/prepared_chain.h"

namespace radphys {

// The fast sum is kept when |S| >= this x (sum of its terms' magnitudes).
inline constexpr double kFastSumKeptFraction = 1e-3;

// A computed fast sum or cluster series is certainly within this fraction of
// its magnitudes of the true factor: its terms are good to a few units in the
// last place (or to 1e-13 where a term keeps its own exponential, see
// kFactoredTermLimit), the moments to far better than 1e-12 of theirs.
inline constexpr double kSumErrorAllowance = 1e-10;

// Adds the fast terms of node v's constant (lambdaT = its l t, before the
// cut-off) to work.factor of the targets [first, end) of its subtree, and
// their magnitudes to work.magnitude.
void AddOwnerTerms(const ChainTree& chain, PointScratch& work, int32_t v, double lambdaT, int32_t first,
                   int32_t end);

// The fast sums of every node at time t, its terms added in ascending i (the
// pre-order reaches a node's ancestors from the parent down), into
// work.factor and their magnitudes into work.magnitude. The terms of the
// constants at or below clusterTop are left out: the cluster route adds them
// (see AddClusterParts).
void AddFastSums(const ChainTree& chain, PointScratch& work, double t, double clusterTop);

}  // namespace radphys
