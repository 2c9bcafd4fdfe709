// The stable route: Bateman factors evaluated as divided differences, without
// the cancellation of the plain sum (see "The stable route" and "The stable
// route's cost" in docs/decay_solver.md).
#pragma once

#include "decay/solver/prepared_chain.h"

namespace radphys {

// The stable factor of every tree node marked in work.stableFactorNeeded, at
// time t > 0, into work.factor, the divided differences of every node built
// with the work shared along the tree.
void EvaluateStableFactors(const ChainTree& chain, PointScratch& work, double t);

}  // namespace radphys
