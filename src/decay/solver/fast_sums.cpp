// The fast route: each Bateman factor as the sum of its terms, every term
// formed from its prepared time-independent part and one exponential, and
// beside it the sum of the terms' magnitudes, which shows how much the sum
// has cancelled (see "The fast route" in docs/decay_solver.md).
#include "decay/solver/fast_sums.h"

#include <cmath>

namespace radphys {

void AddOwnerTerms(const ChainTree& c, PointScratch& work, int32_t v, double lambdaT, int32_t first, int32_t end) {
    const ChainTree::Node& owner = c.node[v];
    const ChainTree::Term* term = c.term;
    // Terms target v's subtree in order (the parent's from its first child on).
    const int32_t firstTerm = owner.firstTerm + (first - v) - (owner.depth == 1 ? 1 : 0);
    const int32_t termEnd = firstTerm + (end - first);
    // Shared by this node's factored terms. A factored term that passes the
    // cut-off has y >= lambdaT - ln(kFactoredTermLimit), so this exponential
    // is still a normal number there.
    const double decay = std::exp(-lambdaT);
    if (lambdaT < owner.keepBelow && owner.allFactored) {
        // The common case: no term cut off, every one factored, a run over
        // plain arrays.
        double* runSum = work.factor + first;
        double* runSize = work.magnitude + first;
        const double* scale = c.termScale + firstTerm;
        const double* scaleMagnitude = c.termScaleMagnitude + firstTerm;
        for (int32_t k = 0; k < end - first; ++k) {
            runSum[k] += scale[k] * decay;
            runSize[k] += scaleMagnitude[k] * decay;
        }
        return;
    }
    const bool keepAll = lambdaT < owner.keepBelow;  // no term cut off at this time
    for (int32_t k = firstTerm; k < termEnd; ++k) {
        const int32_t target = term[k].target;
        // The cut-off is decided on y exactly as the plain formula forms it.
        const double y = (term[k].sumLog + lambdaT) - c.node[target].logProduct;
        if (!keepAll && !(y < kExponentCutoff)) continue;
        double e = c.termScale[k] * decay;  // signed
        if (c.termScale[k] == 0.0) {
            e = std::exp(-y);
            if (term[k].negative) e = -e;
        }
        work.factor[target] += e;
        work.magnitude[target] += std::fabs(e);
    }
}

// sum_i coefficient[i] x row i of a group's moments for its four slots (and,
// kWithSize, of their magnitudes), the smallest terms first. The even and
// the odd rows have sums of their own, so that each addition waits on every
// other one only: eight chains side by side keep the adder busy. Kept out of

void AddFastSums(const ChainTree& c, PointScratch& work, double t, double clusterTop) {
    const ChainTree::Node* node = c.node;
    for (int32_t v = 0; v < c.nodeCount; ++v) {
        const double lambdaT = node[v].decayConstant * t;
        if (lambdaT >= node[v].skipFrom || node[v].decayConstant <= clusterTop) continue;
        AddOwnerTerms(c, work, v, lambdaT, v + (node[v].depth == 1 ? 1 : 0), v + c.subtreeSize[v]);
    }
}

}  // namespace radphys
