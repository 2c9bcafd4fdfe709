#include "decay/inventory_solver.h"

#include <cmath>

#include "nuclides/nuclide_table.h"

namespace radphys {
namespace {

constexpr int32_t kNoNode = -1;
// Relative allowance for rounding in a group's cut-off threshold.
constexpr double kSkipMargin = 1e-12;

// Merges the paths into a tree of distinct beginnings, nodes numbered in
// order of insertion, and records the node of every path member. Returns the
// number of nodes.
int32_t InsertPaths(const DecayPaths& paths, PreparedChain& c) {
    PreparedChain::InsertedNode* tree = c.inserted;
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
void NumberInPreorder(PreparedChain::InsertedNode* tree) {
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
    const PreparedChain::InsertedNode* tree = c.inserted;
    for (int32_t k = 0; k < c.nodeCount; ++k) {
        const int32_t v = tree[k].preorder;
        c.row[v] = tree[k].row;
        c.parent[v] = tree[k].parent == kNoNode ? kNoNode : tree[tree[k].parent].preorder;
    }
    for (int32_t v = 0; v < c.nodeCount; ++v) {
        c.depth[v] = v == 0 ? 1 : c.depth[c.parent[v]] + 1;  // a parent precedes its children
        c.subtreeSize[v] = 1;
    }
    for (int32_t v = c.nodeCount - 1; v > 0; --v) c.subtreeSize[c.parent[v]] += c.subtreeSize[v];
    for (int32_t p = 0; p < c.pathCount; ++p)
        for (int32_t g = 0; g < c.pathLength[p]; ++g) c.pathNode[p][g] = tree[c.pathNode[p][g]].preorder;
}

// The distinct member rows in ascending order, and each node's index there.
void ListMembers(PreparedChain& c) {
    std::copy(c.row, c.row + c.nodeCount, c.sortedRows);
    std::sort(c.sortedRows, c.sortedRows + c.nodeCount);
    int32_t members = 0;
    for (int32_t v = 0; v < c.nodeCount; ++v)
        if (members == 0 || c.sortedRows[v] != c.memberRow[members - 1]) c.memberRow[members++] = c.sortedRows[v];
    c.memberCount = members;
    for (int32_t v = 0; v < c.nodeCount; ++v)
        c.node[v].member =
            static_cast<int32_t>(std::lower_bound(c.memberRow, c.memberRow + members, c.row[v]) - c.memberRow);
}

// The shares of every member, rank by rank. A member is reached at most
// once per path, so there are at most as many ranks as paths.
void ListShares(PreparedChain& c) {
    int32_t* seen = c.sortedRows;  // shares placed per member; free by now
    int32_t* before = c.sharesBeforeRank;
    std::fill(seen, seen + c.memberCount, 0);
    std::fill(before, before + c.pathCount + 1, 0);
    for (int32_t p = 0; p < c.pathCount; ++p)
        for (int32_t g = 0; g < c.pathLength[p]; ++g) ++before[seen[c.node[c.pathNode[p][g]].member]++ + 1];
    for (int32_t r = 0; r < c.pathCount; ++r) before[r + 1] += before[r];
    c.shareCount = before[c.pathCount];
    // Scanning the paths in order keeps every member's shares in path order.
    std::fill(seen, seen + c.memberCount, 0);
    std::copy(before, before + c.pathCount, c.rankCursor);
    for (int32_t p = 0; p < c.pathCount; ++p)
        for (int32_t g = 0; g < c.pathLength[p]; ++g) {
            const int32_t n = c.pathNode[p][g];
            const int32_t member = c.node[n].member;
            c.share[c.rankCursor[seen[member]++]++] = {c.pathWeight[p], n, member};
        }
}

// Node v owns the terms whose li is its decay constant: one for each node of
// its subtree at depth 2 or more (the parent alone has no Bateman sum).
void LayOutTerms(PreparedChain& c) {
    int32_t next = 0;
    for (int32_t v = 0; v < c.nodeCount; ++v) {
        c.node[v].firstTerm = next;
        next += c.subtreeSize[v] - (c.depth[v] == 1 ? 1 : 0);
        c.node[v].termEnd = next;
    }
}

// Position of the term of node `target` whose li belongs to its ancestor v.
int32_t TermIndex(const PreparedChain& c, int32_t v, int32_t target) {
    return c.node[v].firstTerm + (target - v) - (c.depth[v] == 1 ? 1 : 0);
}

// Fills the terms of node v at depth m; `ancestor[d - 1]` is the node at
// depth d on the way down to v. For i < m, the sum over k != i is the
// parent's sum plus ln|lm - li|, added last as in the plain sum over
// k = 1 .. m; for i = m it is formed afresh.
int32_t FillTerms(PreparedChain& c, int32_t v, const int32_t* ancestor) {
    const int32_t m = c.depth[v];
    const double own = c.node[v].decayConstant;
    for (int32_t i = 1; i < m; ++i) {
        const int32_t holder = ancestor[i - 1];
        const double other = c.node[holder].decayConstant;
        if (own == other) return kEqualDecayConstants;
        double sumLog = 0.0;
        int32_t negative = 0;
        if (m > 2) {
            const PreparedChain::Term& before = c.term[TermIndex(c, holder, c.parent[v])];
            sumLog = before.sumLog;
            negative = before.negative;
        }
        const double difference = own - other;  // lk - li for k = m
        sumLog += std::log(std::fabs(difference));
        if (difference < 0.0) negative ^= 1;
        c.term[TermIndex(c, holder, v)] = {sumLog, 0.0, v, negative};
    }
    double sumLog = 0.0;
    int32_t negative = 0;
    for (int32_t k = 1; k < m; ++k) {
        const double difference = c.node[ancestor[k - 1]].decayConstant - own;  // lk - lm
        sumLog += std::log(std::fabs(difference));
        if (difference < 0.0) negative ^= 1;
    }
    c.term[TermIndex(c, v, v)] = {sumLog, 0.0, v, negative};
    return kSolveOk;
}

// The value of l t from which every term of node v is certainly cut off.
// The margin covers the rounding of y = (sumLog + l t) - logProduct, so a
// group is skipped only when each of its terms would fail y < 460 itself.
void SetSkipThreshold(PreparedChain& c, int32_t v) {
    PreparedChain::Node& owner = c.node[v];
    if (owner.firstTerm == owner.termEnd) {
        owner.skipFrom = -HUGE_VAL;
        owner.keepBelow = -HUGE_VAL;
        return;
    }
    double smallest = HUGE_VAL;
    double largest = -HUGE_VAL;
    double largestMagnitude = 0.0;
    for (int32_t k = owner.firstTerm; k < owner.termEnd; ++k) {
        const double logProduct = c.node[c.term[k].target].logProduct;
        smallest = std::min(smallest, c.term[k].sumLog - logProduct);
        largest = std::max(largest, c.term[k].sumLog - logProduct);
        largestMagnitude = std::max(largestMagnitude, std::fabs(c.term[k].sumLog) + std::fabs(logProduct));
    }
    const double base = kExponentCutoff - smallest;
    owner.skipFrom = base + kSkipMargin * (1.0 + largestMagnitude + std::fabs(base));
    // Likewise, below keepBelow every term certainly passes y < 460.
    const double top = kExponentCutoff - largest;
    owner.keepBelow = top - kSkipMargin * (1.0 + largestMagnitude + std::fabs(top));
}

}  // namespace

int32_t PrepareChain(DecayPaths& paths, PreparedChain& c) {
    // Stored branching percentages may add up to a little over 100; a path
    // never carries more than the whole parent.
    for (int32_t p = 0; p < paths.pathCount; ++p) {
        if (paths.pathWeight[p] > 1.0) paths.pathWeight[p] = 1.0;
        c.pathWeight[p] = paths.pathWeight[p];
        c.pathLength[p] = paths.pathLength[p];
    }
    c.pathCount = paths.pathCount;

    c.nodeCount = InsertPaths(paths, c);
    NumberInPreorder(c.inserted);
    RenumberInPreorder(c);
    ListMembers(c);
    ListShares(c);
    LayOutTerms(c);
    for (int32_t v = 0; v < c.nodeCount; ++v) {
        PreparedChain::Node& n = c.node[v];
        n.decayConstant = kNuclideRows[c.row[v]].decayConstant;
        // ln(l1 ... l(m-1)), accumulated member by member from the parent.
        n.logProduct = v == 0 ? 0.0 : c.node[c.parent[v]].logProduct + std::log(c.node[c.parent[v]].decayConstant);
    }

    int32_t ancestor[kMaxGenerations];
    for (int32_t v = 0; v < c.nodeCount; ++v) {
        ancestor[c.depth[v] - 1] = v;  // pre-order: the shallower entries are v's ancestors
        if (c.depth[v] == 1) continue;
        if (FillTerms(c, v, ancestor) != kSolveOk) return kEqualDecayConstants;
    }
    for (int32_t v = 0; v < c.nodeCount; ++v) SetSkipThreshold(c, v);
    for (int32_t v = 0; v < c.nodeCount; ++v) {
        for (int32_t k = c.node[v].firstTerm; k < c.node[v].termEnd; ++k) {
            PreparedChain::Term& t = c.term[k];
            const double magnitude = std::exp(-(t.sumLog - c.node[t.target].logProduct));
            const double scale = magnitude <= kFactoredTermLimit ? magnitude : 0.0;
            t.scale = t.negative ? -scale : scale;
        }
    }
    return kSolveOk;
}

void SolveInventory(PreparedChain& c, double t, double amount, double endTime, double* memberAmount) {
    const PreparedChain::Node* node = c.node;
    const PreparedChain::Term* term = c.term;
    double* factor = c.factor;

    // The parent's own factor e^(-l1 t); its node has no Bateman sum.
    const double x = node[0].decayConstant * t;
    factor[0] = x > kExponentCutoff ? 0.0 : std::exp(-x);

    // With an end time of 0 only the parent's amount is filled.
    std::fill(factor + 1, factor + c.nodeCount, 0.0);
    if (endTime > 0.0) {
        // Bateman factor of every node, its terms added in ascending i: the
        // pre-order reaches a node's ancestors from the parent down.
        for (int32_t v = 0; v < c.nodeCount; ++v) {
            const double lambdaT = node[v].decayConstant * t;
            if (lambdaT >= node[v].skipFrom) continue;
            // Shared by this node's factored terms. A factored term that
            // passes the cut-off has y >= lambdaT - ln(kFactoredTermLimit),
            // so this exponential is still a normal number there.
            const double decay = std::exp(-lambdaT);
            if (lambdaT < node[v].keepBelow) {
                // No term of this node is cut off at this time.
                for (int32_t k = node[v].firstTerm; k < node[v].termEnd; ++k) {
                    double e = term[k].scale * decay;  // signed
                    if (term[k].scale == 0.0) {
                        e = std::exp(-((term[k].sumLog + lambdaT) - node[term[k].target].logProduct));
                        if (term[k].negative) e = -e;
                    }
                    factor[term[k].target] += e;
                }
                continue;
            }
            for (int32_t k = node[v].firstTerm; k < node[v].termEnd; ++k) {
                // The cut-off is decided on y exactly as the plain formula forms it.
                const double y = (term[k].sumLog + lambdaT) - node[term[k].target].logProduct;
                if (y < kExponentCutoff) {
                    double e = term[k].scale * decay;  // signed
                    if (term[k].scale == 0.0) {
                        e = std::exp(-y);
                        if (term[k].negative) e = -e;
                    }
                    factor[term[k].target] += e;
                }
            }
        }
    }

    // Weighted sum over the paths.
    std::fill(memberAmount, memberAmount + c.memberCount, 0.0);
    for (int32_t k = 0; k < c.shareCount; ++k) {
        const PreparedChain::Share& s = c.share[k];
        memberAmount[s.member] += factor[s.node] * amount * s.weight;
    }
}

}  // namespace radphys
