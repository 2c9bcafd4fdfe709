// PrepareChain: a parent's decay paths merged into the tree of distinct
// beginnings, and the time-independent part of every Bateman term worked out
// along it (see "Preparation" in docs/decay_solver.md).
#include <algorithm>
#include <cmath>

#include "decay/inventory_solver.h"
#include "nuclides/nuclide_table.h"

namespace radphys {
namespace {

constexpr int32_t kNoNode = -1;
// Relative allowance for rounding in a group's cut-off threshold.
constexpr double kSkipMargin = 1e-12;

// Merges the paths into a tree of distinct beginnings, nodes numbered in
// order of insertion, and records the node of every path member. Returns the
// number of nodes, or -1 when they would not fit.
int32_t InsertPaths(const DecayPaths& paths, PreparedChain& c) {
    PreparationScratch::InsertedNode* tree = c.preparation.inserted;
    tree[0] = {paths.memberRow[0][0], kNoNode, kNoNode, kNoNode, 0};  // every path starts at the parent
    int32_t count = 1;
    for (int32_t p = 0; p < paths.pathCount; ++p) {
        int32_t at = 0;
        c.pathNode[p][0] = 0;
        for (int32_t g = 1; g < paths.pathLength[p]; ++g) {
            const int32_t row = paths.memberRow[p][g];
            int32_t child = tree[at].firstChild;
            int32_t last = kNoNode;
            while (child != kNoNode && tree[child].row != row) {
                last = child;
                child = tree[child].nextSibling;
            }
            if (child == kNoNode) {
                if (count == kMaxChainNodes) return -1;
                child = count++;
                tree[child] = {row, at, kNoNode, kNoNode, 0};
                if (last == kNoNode)
                    tree[at].firstChild = child;
                else
                    tree[last].nextSibling = child;
            }
            c.pathNode[p][g] = child;
            at = child;
        }
    }
    return count;
}

// Pre-order number of every inserted node, walking the tree without a stack.
void NumberInPreorder(PreparationScratch::InsertedNode* tree) {
    int32_t next = 0;
    int32_t at = 0;
    tree[at].preorder = next++;
    for (;;) {
        if (tree[at].firstChild != kNoNode) {
            at = tree[at].firstChild;
        } else {
            while (at != 0 && tree[at].nextSibling == kNoNode) at = tree[at].parent;
            if (at == 0) return;
            at = tree[at].nextSibling;
        }
        tree[at].preorder = next++;
    }
}

// Renumbers the tree and the path members in pre-order, so that a node's
// subtree is a contiguous range that starts with the node itself.
void RenumberInPreorder(PreparedChain& c) {
    const PreparationScratch::InsertedNode* tree = c.preparation.inserted;
    for (int32_t k = 0; k < c.nodeCount; ++k) {
        const int32_t v = tree[k].preorder;
        c.row[v] = tree[k].row;
        c.node[v].parent = tree[k].parent == kNoNode ? kNoNode : tree[tree[k].parent].preorder;
    }
    for (int32_t v = 0; v < c.nodeCount; ++v) {
        c.node[v].depth = v == 0 ? 1 : c.node[c.node[v].parent].depth + 1;  // a parent precedes its children
        c.subtreeSize[v] = 1;
    }
    for (int32_t v = c.nodeCount - 1; v > 0; --v) c.subtreeSize[c.node[v].parent] += c.subtreeSize[v];
    for (int32_t p = 0; p < c.pathCount; ++p)
        for (int32_t g = 0; g < c.pathLength[p]; ++g) c.pathNode[p][g] = tree[c.pathNode[p][g]].preorder;
}

// The distinct member rows in ascending order, and each node's index there.
// False when there are more than the tables hold.
bool ListMembers(PreparedChain& c) {
    std::copy(c.row, c.row + c.nodeCount, c.preparation.sortedRows);
    std::sort(c.preparation.sortedRows, c.preparation.sortedRows + c.nodeCount);
    int32_t members = 0;
    for (int32_t v = 0; v < c.nodeCount; ++v)
        if (members == 0 || c.preparation.sortedRows[v] != c.memberRow[members - 1]) {
            if (members == kMaxChainMembers) return false;
            c.memberRow[members++] = c.preparation.sortedRows[v];
        }
    c.memberCount = members;
    // Mass of the member per parent-equivalent amount of its atoms.
    const double parentMass = kNuclideRows[c.row[0]].atomicMass;
    for (int32_t j = 0; j < members; ++j) {
        const double mass = kNuclideRows[c.memberRow[j]].atomicMass;
        c.massRatio[j] = mass > 0.0 ? mass / parentMass : 1.0;
    }
    for (int32_t v = 0; v < c.nodeCount; ++v)
        c.node[v].member =
            static_cast<int32_t>(std::lower_bound(c.memberRow, c.memberRow + members, c.row[v]) - c.memberRow);
    return true;
}

// One share per tree node: the node's factor goes to its member weighted by
// the sum of the weights of the paths that pass through it (the paths that
// share a beginning share its factor, so they can be added up first).
void ListShares(ChainTree& c) {
    c.shareCount = c.nodeCount;
    for (int32_t v = 0; v < c.nodeCount; ++v) c.share[v] = {0.0, v, c.node[v].member};
    for (int32_t p = 0; p < c.pathCount; ++p)
        for (int32_t g = 0; g < c.pathLength[p]; ++g) c.share[c.pathNode[p][g]].weight += c.pathWeight[p];
}

// Node v owns the terms whose li is its decay constant: one for each node of
// its subtree at depth 2 or more (the parent alone has no Bateman sum).
// False when there are more terms than the table holds.
bool LayOutTerms(ChainTree& c) {
    int32_t next = 0;
    for (int32_t v = 0; v < c.nodeCount; ++v) {
        c.node[v].firstTerm = next;
        next += c.subtreeSize[v] - (c.node[v].depth == 1 ? 1 : 0);
        c.node[v].termEnd = next;
        if (next > kMaxBatemanTerms) return false;
    }
    c.termCount = next;
    return true;
}

// Position of the term of node `target` whose li belongs to its ancestor v.
int32_t TermIndex(const ChainTree& c, int32_t v, int32_t target) {
    return c.node[v].firstTerm + (target - v) - (c.node[v].depth == 1 ? 1 : 0);
}

// Fills the terms of node v at depth m; `ancestor[d - 1]` is the node at
// depth d on the way down to v. For i < m, the sum over k != i is the
// parent's sum plus ln|lm - li|, added last as in the plain sum over
// k = 1 .. m; for i = m it is formed afresh. A node whose path holds two
// equal constants gets terms of sumLog +infinity (they add 0): its factor is
// always evaluated the stable way.
void FillTerms(ChainTree& c, int32_t v, const int32_t* ancestor) {
    ChainTree::Node& n = c.node[v];
    const int32_t m = n.depth;
    const double own = n.decayConstant;
    n.stableOnly = c.node[n.parent].stableOnly;
    for (int32_t k = 1; k < m; ++k)
        if (c.node[ancestor[k - 1]].decayConstant == own) n.stableOnly = true;
    for (int32_t i = 1; i < m; ++i) {
        const int32_t holder = ancestor[i - 1];
        double sumLog = HUGE_VAL;
        bool negative = false;
        if (!n.stableOnly) {
            const double other = c.node[holder].decayConstant;
            sumLog = 0.0;
            if (m > 2) {
                const ChainTree::Term& before = c.term[TermIndex(c, holder, n.parent)];
                sumLog = before.sumLog;
                negative = before.negative;
            }
            const double difference = own - other;  // lk - li for k = m
            sumLog += std::log(std::fabs(difference));
            if (difference < 0.0) negative = !negative;
        }
        c.term[TermIndex(c, holder, v)] = {sumLog, v, negative};
    }
    double sumLog = HUGE_VAL;
    bool negative = false;
    if (!n.stableOnly) {
        sumLog = 0.0;
        for (int32_t k = 1; k < m; ++k) {
            const double difference = c.node[ancestor[k - 1]].decayConstant - own;  // lk - lm
            sumLog += std::log(std::fabs(difference));
            if (difference < 0.0) negative = !negative;
        }
    }
    c.term[TermIndex(c, v, v)] = {sumLog, v, negative};
}

// The time-independent factor c_i of every term of node v (depth m), as a
// product of ratios of moderate size (see kFactoredTermLimit); 0 where it
// exceeds the limit, so that the term keeps its single exponential.
void SetTermFactors(ChainTree& c, int32_t v, const int32_t* ancestor) {
    const int32_t m = c.node[v].depth;
    for (int32_t i = 1; i <= m; ++i) {
        const int32_t holder = ancestor[i - 1];
        const double li = c.node[holder].decayConstant;
        double factor = 1.0;
        if (i < m) factor = li / (c.node[v].decayConstant - li);
        for (int32_t k = 1; k < m; ++k) {
            if (k == i) continue;
            const double lk = c.node[ancestor[k - 1]].decayConstant;
            factor *= lk / (lk - li);
        }
        const int32_t k = TermIndex(c, holder, v);
        c.termScale[k] = std::fabs(factor) <= kFactoredTermLimit ? factor : 0.0;
        c.termScaleMagnitude[k] = std::fabs(c.termScale[k]);
    }
}

// The decay constants of each node's path in ascending order, for the stable
// evaluation: the order of the scaled nodes l t is the same at every t > 0.
// There are as many as terms (a node at depth m has m of each).
void SortPathConstants(ChainTree& c) {
    int32_t next = 0;
    for (int32_t v = 1; v < c.nodeCount; ++v) {
        ChainTree::Node& n = c.node[v];
        n.firstConstant = next;
        double* sorted = c.sortedConstant + next;
        int32_t count = 0;
        for (int32_t u = v; u >= 0; u = c.node[u].parent) {
            const double l = c.node[u].decayConstant;
            int32_t at = count++;
            while (at > 0 && sorted[at - 1] > l) {
                sorted[at] = sorted[at - 1];
                --at;
            }
            sorted[at] = l;
        }
        // 1 / (l - la) for the constants la below the node's own l, for
        // the stable evaluation's far nodes (see EvaluateStableFactors).
        const double own = n.decayConstant;
        for (int32_t a = 0; a < count; ++a)
            c.farReciprocal[next + a] = sorted[a] < own ? 1.0 / (own - sorted[a]) : 0.0;
        next += count;
    }
}

// The value of l t from which every term of node v is certainly cut off.
// The margin covers the rounding of y = (sumLog + l t) - logProduct, so a
// group is skipped only when each of its terms would fail y < 460 itself.
void SetSkipThreshold(ChainTree& c, int32_t v) {
    ChainTree::Node& owner = c.node[v];
    if (owner.firstTerm == owner.termEnd) {
        owner.skipFrom = -HUGE_VAL;
        owner.keepBelow = -HUGE_VAL;
        return;
    }
    double smallest = HUGE_VAL;
    double largest = -HUGE_VAL;
    double largestMagnitude = 0.0;
    for (int32_t k = owner.firstTerm; k < owner.termEnd; ++k) {
        if (c.node[c.term[k].target].stableOnly) continue;  // adds 0 at any time
        const double logProduct = c.node[c.term[k].target].logProduct;
        smallest = std::min(smallest, c.term[k].sumLog - logProduct);
        largest = std::max(largest, c.term[k].sumLog - logProduct);
        largestMagnitude = std::max(largestMagnitude, std::fabs(c.term[k].sumLog) + std::fabs(logProduct));
    }
    if (smallest == HUGE_VAL) {  // only terms that add 0
        owner.skipFrom = -HUGE_VAL;
        owner.keepBelow = -HUGE_VAL;
        return;
    }
    const double base = kExponentCutoff - smallest;
    owner.skipFrom = base + kSkipMargin * (1.0 + largestMagnitude + std::fabs(base));
    // Likewise, below keepBelow every term certainly passes y < 460.
    const double top = kExponentCutoff - largest;
    owner.keepBelow = top - kSkipMargin * (1.0 + largestMagnitude + std::fabs(top));
}

// Which nodes own factored terms only. A term of a stableOnly target adds 0
// either way (scale 0).
void MarkAllFactored(ChainTree& c) {
    for (int32_t v = 0; v < c.nodeCount; ++v) {
        ChainTree::Node& n = c.node[v];
        n.allFactored = true;
        for (int32_t k = n.firstTerm; k < n.termEnd; ++k)
            if (c.termScale[k] == 0.0 && !c.node[c.term[k].target].stableOnly) n.allFactored = false;
    }
}

// The chain's distinct decay constants in ascending order, for the cluster
// bound (see ChooseCluster).
void ListDistinctConstants(ChainTree& c) {
    double* constant = c.distinctConstant;
    for (int32_t j = 0; j < c.memberCount; ++j) constant[j] = kNuclideRows[c.memberRow[j]].decayConstant;
    std::sort(constant, constant + c.memberCount);
    c.distinctConstantCount = static_cast<int32_t>(std::unique(constant, constant + c.memberCount) - constant);
}

}  // namespace

int32_t PrepareChain(DecayPaths& paths, PreparedChain& c) {
    // A path never carries more than the whole parent (the normalised branch
    // fractions keep every weight at 1 or below up to rounding).
    for (int32_t p = 0; p < paths.pathCount; ++p) {
        if (paths.pathWeight[p] > 1.0) paths.pathWeight[p] = 1.0;
        c.pathWeight[p] = paths.pathWeight[p];
        c.pathLength[p] = paths.pathLength[p];
    }
    c.pathCount = paths.pathCount;

    c.nodeCount = InsertPaths(paths, c);
    if (c.nodeCount < 0) return kChainTooLarge;
    NumberInPreorder(c.preparation.inserted);
    RenumberInPreorder(c);
    if (!ListMembers(c)) return kChainTooLarge;
    ListShares(c);
    if (!LayOutTerms(c)) return kChainTooLarge;
    for (int32_t v = 0; v < c.nodeCount; ++v) {
        ChainTree::Node& n = c.node[v];
        n.decayConstant = kNuclideRows[c.row[v]].decayConstant;
        n.stableOnly = false;
        // ln(l1 ... l(m-1)), accumulated member by member from the parent.
        n.logProduct = v == 0 ? 0.0 : c.node[n.parent].logProduct + std::log(c.node[n.parent].decayConstant);
        n.logGrowthBound = n.logProduct - std::lgamma(static_cast<double>(n.depth));
        n.logDecayConstant = std::log(n.decayConstant);  // -infinity for a stable member
        n.logMassRatio = std::log(c.massRatio[n.member]);
    }

    int32_t ancestor[kMaxGenerations];
    for (int32_t v = 0; v < c.nodeCount; ++v) {
        ancestor[c.node[v].depth - 1] = v;  // pre-order: the shallower entries are v's ancestors
        if (c.node[v].depth == 1) continue;
        FillTerms(c, v, ancestor);
    }
    for (int32_t v = 0; v < c.nodeCount; ++v) SetSkipThreshold(c, v);
    SortPathConstants(c);
    ListDistinctConstants(c);
    // A stableOnly target's terms keep scale 0 (SetTermFactors skips it).
    std::fill(c.termScale, c.termScale + c.termCount, 0.0);
    std::fill(c.termScaleMagnitude, c.termScaleMagnitude + c.termCount, 0.0);
    for (int32_t v = 0; v < c.nodeCount; ++v) {
        ancestor[c.node[v].depth - 1] = v;
        if (c.node[v].depth == 1 || c.node[v].stableOnly) continue;
        SetTermFactors(c, v, ancestor);
    }
    MarkAllFactored(c);
    c.point.boundPoint = 0;
    c.cluster.momentTop = -2;
    c.point.limitAmount = -1.0;
    std::fill(c.point.boundAt, c.point.boundAt + c.nodeCount, 0);
    return kSolveOk;
}

}  // namespace radphys
