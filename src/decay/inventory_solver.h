// The amount of every member of a parent's decay chain at a time t, from the
// Bateman solution of each linear decay path, weighted and added up.
//
// For member m of a path with decay constants l1 .. lm (lm = 0 for a stable
// end), starting from one atom of the parent alone, the member holds
//   s_m(t) = (l1 ... l(m-1)) * sum_i exp(-li t) / prod_{k != i} (lk - li)
// atoms. The amounts are counted in atoms and reported as masses: a member's
// amount is the parent amount x path weight x s_m x M(member) / M(parent),
// so a descendant in secular equilibrium has its parent's activity times
// its branching, and mass falls along an alpha chain (the helium carries the
// rest). The path weights add up to 1 (see decay_paths.h), so the atoms put
// in are conserved at every time point.
//
// PrepareChain merges the paths into a tree of distinct beginnings and works
// out the time-independent part of every term once per DECAY call;
// SolveInventory evaluates each node's factor at a time point by the fast
// sum of its terms where that has not cancelled, by a short series where the
// chain's smallest constants form a cluster, and otherwise as a divided
// difference without cancellation, unless a bound shows its share
// negligible. So every daughter is exactly 0 at t = 0, no amount is
// negative, and equal decay constants need no special case. The method and
// its derivations: docs/decay_solver.md; the parts: decay/solver/.
#pragma once

#include <cstdint>

#include "decay/solver/prepared_chain.h"

namespace radphys {

inline constexpr int32_t kSolveOk = 0;
// The chain's tree needs more nodes, terms or distinct members than the
// prepared chain has room for (no chain of the data set does).
inline constexpr int32_t kChainTooLarge = -7;

// Clamps every path weight above 1 to 1 (in `paths` as well) and works out the time-independent part of
// every term. kChainTooLarge when the chain does not fit the tables of prepared_chain.h.
int32_t PrepareChain(DecayPaths& paths, PreparedChain& chain);

// Amount of each member (memberAmount[j] for chain.memberRow[j], in the
// parent amount's unit: grams of that member) at time t (s), starting from
// `amount` of the parent alone. Never negative. With an end time of 0 (every
// point of the grid at 0) the daughters receive nothing and only the
// parent's amount is filled.
void SolveInventory(PreparedChain& chain, double t, double amount, double endTime, double* memberAmount);

}  // namespace radphys
