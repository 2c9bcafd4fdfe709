// Negligible shares: rigorous upper bounds of the Bateman factors, which
// spare the stable evaluation (and the cluster series) of every node whose
// mass and activity they show to be far below anything that is reported.
// Early in a long chain most deep members are of this kind. See
// "Negligible shares" in docs/decay_solver.md.
#pragma once

#include <cstdint>

#include "decay/solver/prepared_chain.h"

namespace radphys {

// A node whose factor would need the stable evaluation is left at 0 when a
// bound shows that its share is negligible: its mass below both
// kNegligibleMass of the parent amount and kNegligibleGrams (so that even the
// largest tree, 1500 nodes of path weight at most 1, adds up to less than
// 1e-30 of the parent amount and far less than the 1e-25 g of presence), and
// its activity below exp(kLogNegligibleActivity) of the parent's (a
// millionth of the call's activity lists a member).
inline constexpr double kNegligibleMass = 1e-34;
inline constexpr double kNegligibleGrams = 1e-27;
inline constexpr double kLogNegligibleActivity = -41.4;  // ln 1e-18

// A node's share is negligible at a time point when the bound of its factor
// keeps both its mass and its activity below the limits of kNegligibleMass.
struct NegligibleShare {
    double logT;
    double logMassLimit;      // of the factor x M(member) / M(parent)
    double logActivityLimit;  // of the factor x l(member)
};

// The limits at time t for `amount` of the parent.
NegligibleShare NegligibleLimits(const ChainTree& chain, PointScratch& work, double t, double amount);

inline bool IsNegligible(const ChainTree::Node& n, double logBound, const NegligibleShare& limits) {
    return logBound + n.logMassRatio <= limits.logMassLimit && logBound + n.logDecayConstant <= limits.logActivityLimit;
}

// A new time point: no bound known but the parent's (its factor is at most 1).
void StartFactorBounds(PointScratch& work);

// The bound of every node at the current time point, into work.logBound.
void AllFactorBounds(const ChainTree& chain, PointScratch& work, double logT);

// The bound of node v's factor at the current time point into
// work.logBound[v], working out first those of its ancestors not yet known
// at this point.
void FactorBound(const ChainTree& chain, PointScratch& work, int32_t v, double logT);

}  // namespace radphys
