// Upper bounds of the Bateman factors, and the limits below which a node's
// share is negligible (see "Negligible shares" in docs/decay_solver.md).
#include "decay/solver/negligible_share.h"

#include <algorithm>
#include <cmath>

namespace radphys {
namespace {

// The bound b_m(t) >= s_m(t) of a node's factor grows with t and comes from
// two facts, whichever is smaller: s_m <= (z1 ... z(m-1)) / (m-1)! (the
// mean-value form of the divided difference), and, as member m gains atoms
// only from member m-1, ds_m/dt = l(m-1) s(m-1) - lm s_m,
//   s_m(t) <= min(l(m-1) t, l(m-1) / lm) x max over [0, t] of s(m-1),
// where b(m-1)(t) bounds that maximum (b_1 = 1). In logarithms, from the
// parent's: ln b_m.
double ChildBound(const ChainTree& c, const PointScratch& work, const ChainTree::Node& n, double logT) {
    const double feeder = c.node[n.parent].logDecayConstant;
    const double fed = work.logBound[n.parent] + std::min(feeder + logT, feeder - n.logDecayConstant);
    return std::min(n.logGrowthBound + (n.depth - 1) * logT, fed);
}

}  // namespace

NegligibleShare NegligibleLimits(const ChainTree& c, PointScratch& work, double t, double amount) {
    if (amount != work.limitAmount) {  // the same at every point of a call
        work.limitAmount = amount;
        work.logMassLimit = std::log(std::min(kNegligibleMass, kNegligibleGrams / amount));
    }
    const double parentExponent = c.node[0].decayConstant * t;
    return {std::log(t), work.logMassLimit, kLogNegligibleActivity + c.node[0].logDecayConstant - parentExponent};
}

void StartFactorBounds(PointScratch& work) {
    ++work.boundPoint;
    work.logBound[0] = 0.0;
    work.boundAt[0] = work.boundPoint;
}

void AllFactorBounds(const ChainTree& c, PointScratch& work, double logT) {
    for (int32_t v = 1; v < c.nodeCount; ++v) {
        work.logBound[v] = ChildBound(c, work, c.node[v], logT);
        work.boundAt[v] = work.boundPoint;
    }
}

void FactorBound(const ChainTree& c, PointScratch& work, int32_t v, double logT) {
    const ChainTree::Node* node = c.node;
    const uint64_t point = work.boundPoint;
    int32_t path[kMaxGenerations];
    int32_t count = 0;
    for (int32_t u = v; work.boundAt[u] != point; u = node[u].parent) path[count++] = u;  // the root is known
    double* logBound = work.logBound;
    while (count > 0) {
        const int32_t u = path[--count];
        logBound[u] = ChildBound(c, work, node[u], logT);
        work.boundAt[u] = point;
    }
}

}  // namespace radphys
