#include "decay/inventory_solver.h"

#include <cmath>
#include <optional>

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
    std::copy(c.row, c.row + c.nodeCount, c.sortedRows);
    std::sort(c.sortedRows, c.sortedRows + c.nodeCount);
    int32_t members = 0;
    for (int32_t v = 0; v < c.nodeCount; ++v)
        if (members == 0 || c.sortedRows[v] != c.memberRow[members - 1]) {
            if (members == kMaxChainMembers) return false;
            c.memberRow[members++] = c.sortedRows[v];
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
void ListShares(PreparedChain& c) {
    c.shareCount = c.nodeCount;
    for (int32_t v = 0; v < c.nodeCount; ++v) c.share[v] = {0.0, v, c.node[v].member};
    for (int32_t p = 0; p < c.pathCount; ++p)
        for (int32_t g = 0; g < c.pathLength[p]; ++g) c.share[c.pathNode[p][g]].weight += c.pathWeight[p];
}

// Node v owns the terms whose li is its decay constant: one for each node of
// its subtree at depth 2 or more (the parent alone has no Bateman sum).
// False when there are more terms than the table holds.
bool LayOutTerms(PreparedChain& c) {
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
int32_t TermIndex(const PreparedChain& c, int32_t v, int32_t target) {
    return c.node[v].firstTerm + (target - v) - (c.node[v].depth == 1 ? 1 : 0);
}

// Fills the terms of node v at depth m; `ancestor[d - 1]` is the node at
// depth d on the way down to v. For i < m, the sum over k != i is the
// parent's sum plus ln|lm - li|, added last as in the plain sum over
// k = 1 .. m; for i = m it is formed afresh. A node whose path holds two
// equal constants gets terms of sumLog +infinity (they add 0): its factor is
// always evaluated the stable way.
void FillTerms(PreparedChain& c, int32_t v, const int32_t* ancestor) {
    PreparedChain::Node& n = c.node[v];
    const int32_t m = n.depth;
    const double own = n.decayConstant;
    n.stableOnly = c.node[n.parent].stableOnly;
    for (int32_t k = 1; k < m; ++k)
        if (c.node[ancestor[k - 1]].decayConstant == own) n.stableOnly = 1;
    for (int32_t i = 1; i < m; ++i) {
        const int32_t holder = ancestor[i - 1];
        double sumLog = HUGE_VAL;
        int32_t negative = 0;
        if (!n.stableOnly) {
            const double other = c.node[holder].decayConstant;
            sumLog = 0.0;
            if (m > 2) {
                const PreparedChain::Term& before = c.term[TermIndex(c, holder, n.parent)];
                sumLog = before.sumLog;
                negative = before.negative;
            }
            const double difference = own - other;  // lk - li for k = m
            sumLog += std::log(std::fabs(difference));
            if (difference < 0.0) negative ^= 1;
        }
        c.term[TermIndex(c, holder, v)] = {sumLog, v, negative};
    }
    double sumLog = HUGE_VAL;
    int32_t negative = 0;
    if (!n.stableOnly) {
        sumLog = 0.0;
        for (int32_t k = 1; k < m; ++k) {
            const double difference = c.node[ancestor[k - 1]].decayConstant - own;  // lk - lm
            sumLog += std::log(std::fabs(difference));
            if (difference < 0.0) negative ^= 1;
        }
    }
    c.term[TermIndex(c, v, v)] = {sumLog, v, negative};
}

// The time-independent factor c_i of every term of node v (depth m), as a
// product of ratios of moderate size (see kFactoredTermLimit); 0 where it
// exceeds the limit, so that the term keeps its single exponential.
void SetTermFactors(PreparedChain& c, int32_t v, const int32_t* ancestor) {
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
void SortPathConstants(PreparedChain& c) {
    int32_t next = 0;
    for (int32_t v = 1; v < c.nodeCount; ++v) {
        PreparedChain::Node& n = c.node[v];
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
void MarkAllFactored(PreparedChain& c) {
    for (int32_t v = 0; v < c.nodeCount; ++v) {
        PreparedChain::Node& n = c.node[v];
        n.allFactored = 1;
        for (int32_t k = n.firstTerm; k < n.termEnd; ++k)
            if (c.termScale[k] == 0.0 && !c.node[c.term[k].target].stableOnly) n.allFactored = 0;
    }
}

// The chain's distinct decay constants in ascending order, for the cluster
// bound (see ChooseCluster).
void ListDistinctConstants(PreparedChain& c) {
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
    NumberInPreorder(c.inserted);
    RenumberInPreorder(c);
    if (!ListMembers(c)) return kChainTooLarge;
    ListShares(c);
    if (!LayOutTerms(c)) return kChainTooLarge;
    for (int32_t v = 0; v < c.nodeCount; ++v) {
        PreparedChain::Node& n = c.node[v];
        n.decayConstant = kNuclideRows[c.row[v]].decayConstant;
        n.stableOnly = 0;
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
    c.boundPoint = 0;
    c.momentTop = -2;
    c.limitAmount = -1.0;
    std::fill(c.boundAt, c.boundAt + c.nodeCount, 0);
    return kSolveOk;
}

// ---- the stable evaluation ---------------------------------------------------
//
// With zi = li t, s_m(t) = (z1 ... z(m-1)) * G[z1 .. zm], where
//   G[z_a .. z_b] = (-1)^(n-1) g[z_a .. z_b],  n = b - a + 1,
// is the signed divided difference of g(u) = exp(-u) over the nodes; by the
// mean-value form of divided differences it equals exp(-xi) / (n-1)! for a
// xi between the smallest and largest node, so it is positive and never
// above 1 / (n-1)!. The nodes are sorted ascending (a divided difference
// does not depend on their order; its stability does), and each block
// [a .. b] is evaluated as
//  - spread z_b - z_a at most kTaylorSpread: from the Taylor series about its
//    smallest node s = z_a, with y = z - s in [0, spread],
//      G = exp(-s) sum_{k>=0} (-1)^k h_k(y) / (n-1+k)!,
//    h_k the complete homogeneous symmetric polynomial of degree k of the y
//    (repeated nodes need nothing special: this is the confluent case);
//  - a wider block: G[a..b] = (G[a..b-1] - G[a+1..b]) / (z_b - z_a). Both
//    are positive, and with a spread above 1 their difference keeps its
//    digits.
// Only the blocks the recurrence reaches from [1 .. m] are evaluated.

namespace {

constexpr double kTaylorSpread = 1.0;
// exp(-x) is below the smallest positive double beyond this.
constexpr double kUnderflowExponent = 746.0;
// Nodes beyond this are more than kTaylorSpread above every node within
// the underflow bound.
constexpr double kFarExponent = 750.0;
// Degree of the Taylor series: with a spread of at most 1 the term of degree
// k is below 1/k! of the first, so 24 reach far below double precision.
constexpr int32_t kTaylorDegree = 24;
constexpr int32_t kFactorialCount = kMaxGenerations + kTaylorDegree + 1;

struct InverseFactorials {
    double value[kFactorialCount];
    constexpr InverseFactorials() : value{} {
        value[0] = 1.0;
        for (int32_t k = 1; k < kFactorialCount; ++k) value[k] = value[k - 1] / k;
    }
};
constexpr InverseFactorials kInverseFactorial{};

// The narrow blocks [a..b] for a = b, b-1, ..., first, all within
// kTaylorSpread: their series about the common shift z[first] (every y in
// [0, spread]), the complete homogeneous polynomials built up by adding the
// nodes from the right, h_k(y_a..y_b) = h_k(y_(a+1)..y_b) + y_a h_(k-1)(y_a..y_b).
// Stores G[a..b] in out[a] for a in [first, last]. O((b - first) x degree).
void NarrowBlocks(const double* z, int32_t first, int32_t last, int32_t b, double* out) {
    const double shift = z[first];
    const double spread = z[b] - shift;
    // Degree needed: the term of degree k is at most spread^k / k! of the
    // first, so stop once that is below 1e-17.
    int32_t degree = 0;
    for (double power = 1.0; degree < kTaylorDegree && power * kInverseFactorial.value[degree] >= 1e-17;) {
        ++degree;
        power *= spread;
    }
    const double scale = std::exp(-shift);
    double h[kTaylorDegree + 1];
    h[0] = 1.0;
    for (int32_t k = 1; k <= degree; ++k) h[k] = 0.0;
    for (int32_t a = b; a >= first; --a) {
        const double y = z[a] - shift;
        for (int32_t k = 1; k <= degree; ++k) h[k] += y * h[k - 1];
        if (a > last) continue;
        const int32_t n = b - a + 1;
        // sum_k (-1)^k h_k / (n-1+k)!, smallest terms first: the running
        // value is (-1)^k times the partial sum, so each step is one
        // subtraction (the same roundings as adding the signed terms).
        const double* inverse = kInverseFactorial.value + (n - 1);
        double sum = h[degree] * inverse[degree];
        for (int32_t k = degree - 1; k >= 0; --k) sum = h[k] * inverse[k] - sum;
        out[a] = scale * sum;
    }
}

// The table of the sorted nodes z = c.scaledNode[0 .. m-1], column by
// column: column b holds G[a..b] for the wide blocks (a below first(b), the
// first node within kTaylorSpread of z[b]) and for the narrow blocks that a
// wide block of this column or the next reaches. That is O(m^2) divisions
// and O(m) series. Returns the number `small` of nodes within the underflow
// bound and points `column` at G[a .. m-1]: at a = 0 alone, or with
// `whole` at every a < small (as a further node far above needs them).
int32_t SortedTable(PreparedChain& c, int32_t m, bool whole, const double** column) {
    const double* z = c.scaledNode;
    double* previous = c.newton[0];
    double* current = c.newton[1];
    *column = previous;
    // Nodes 0 .. small-1 are within the underflow bound (z ascends).
    int32_t small = 0;
    while (small < m && z[small] <= kUnderflowExponent) ++small;
    if (small == 0) return 0;  // every block starts beyond the underflow bound
    double* reciprocal = c.reciprocal;
    int32_t first = 0;
    int32_t nextFirst = 0;
    for (int32_t b = 0; b < m; ++b) {
        if (b >= small && z[b] - z[small - 1] > kTaylorSpread) {
            // A node beyond the underflow bound and more than kTaylorSpread
            // above every node within it (the common case for short-lived
            // members): the blocks from small on are 0, the ones below by
            // the recurrence.
            current[small] = 0.0;
            for (int32_t a = 0; a < small; ++a) reciprocal[a] = 1.0 / (z[b] - z[a]);
            for (int32_t a = small - 1; a >= 0; --a) current[a] = (previous[a] - current[a + 1]) * reciprocal[a];
            std::swap(previous, current);
            nextFirst = small;  // no later column's first lies below
            continue;
        }
        first = nextFirst;
        while (z[b] - z[first] > kTaylorSpread) ++first;
        // Narrow blocks needed: [first..b] for this column's own recurrence
        // (or as the answer), and [a..b] for a below the next column's first.
        int32_t last = first;
        if (b + 1 < m) {
            nextFirst = first;
            while (z[b + 1] - z[nextFirst] > kTaylorSpread) ++nextFirst;
            last = std::max(first, nextFirst - 1);
            if (first == 0 && nextFirst == 0) last = -1;  // nothing wide reaches them
        } else if (whole) {
            last = std::max(first, small - 1);
        }
        if (last >= first) {
            // Blocks whose smallest node is beyond kUnderflowExponent are at
            // most exp(-z) / (n-1)!: exactly 0.
            if (z[first] > kUnderflowExponent)
                for (int32_t a = first; a <= last; ++a) current[a] = 0.0;
            else
                NarrowBlocks(z, first, last, b, current);
        }
        // Wide blocks starting beyond the underflow bound are 0. For the
        // others the reciprocals come first, independent of each other, so
        // that the dependent chain waits on multiplications, not divisions.
        const int32_t wide = std::min(first, small);
        // Of the zero blocks [wide .. first), only the first is ever read:
        // by this column's recurrence, or as the answer (the next column's
        // recurrence stops below small).
        if (wide < first) current[wide] = 0.0;
        for (int32_t a = 0; a < wide; ++a) reciprocal[a] = 1.0 / (z[b] - z[a]);
        for (int32_t a = wide - 1; a >= 0; --a) current[a] = (previous[a] - current[a + 1]) * reciprocal[a];
        std::swap(previous, current);
    }
    *column = previous;
    return small;
}

// s_m = (z1 ... z(m-1)) x G[z1 .. zm], given the product and G.
double FactorFromDifference(const PreparedChain& c, int32_t v, double t, double product, double g) {
    if (!(g > 0.0)) return 0.0;  // underflowed: far below any amount that shows
    const double value = product * g;
    if (std::isfinite(value) && value > 0.0) return value;
    // The product alone leaves the range of doubles: combine in logarithms.
    double logProduct = 0.0;
    for (int32_t u = c.node[v].parent; u >= 0; u = c.node[u].parent) logProduct += std::log(c.node[u].decayConstant * t);
    return std::exp(logProduct + std::log(g));
}

// The table's column once more for a node of scaled constant y, far above
// the `small` nodes z[0 .. small-1] within the underflow bound: in place,
// G[a .. y] = (G[a .. ] - G[a+1 .. y]) / (y - z[a]) for a < small, the
// blocks from small on being 0. Every difference y - z[a] is above 1, and
// the order in which such nodes join does not matter: none is divided by
// its distance to another.
void AddFarNode(const double* z, int32_t small, double y, double* column) {
    column[small] = 0.0;
    for (int32_t a = small - 1; a >= 0; --a) column[a] = (column[a] - column[a + 1]) / (y - z[a]);
}

}  // namespace

// The stable factor of every node marked 1 in stableNeed, along the tree.
// At time t a path's constants split into the near nodes, z = l t at most
// kFarExponent, evaluated as a sorted table, and the far ones, each adding
// one column of `small` entries in any order (AddFarNode). A node whose own
// constant is far shares its parent's near nodes, so its table is the
// parent's plus one column; only a node with a near constant of its own
// builds its table afresh. Nodes are visited in pre-order: the table of a
// node's parent (kept per depth) is in place when a far node is reached.
void EvaluateStableFactors(PreparedChain& c, double t) {
    const PreparedChain::Node* node = c.node;
    int32_t* need = c.stableNeed;
    // A node of a far constant extends its parent's table, which must then
    // be evaluated too; a near one builds its own.
    for (int32_t v = c.nodeCount - 1; v > 0; --v)
        if (need[v] != 0 && node[v].decayConstant * t > kFarExponent) need[node[v].parent] |= 2;
    double* z = c.scaledNode;
    const double inverseT = 1.0 / t;
    for (int32_t v = 0; v < c.nodeCount; ++v) {
        if (need[v] == 0) continue;
        const int32_t m = node[v].depth;
        const double own = node[v].decayConstant * t;
        double* column = c.stateColumn[m];
        if (v == 0) {
            c.stateSmall[1] = own <= kUnderflowExponent ? 1 : 0;
            column[0] = own <= kUnderflowExponent ? std::exp(-own) : 0.0;
            c.stateProduct[1] = 1.0;
            continue;
        }
        const double* sorted = c.sortedConstant + node[v].firstConstant;
        int32_t small;
        if (own > kFarExponent) {
            // AddFarNode with the prepared 1 / (lm - la): its near nodes are
            // its first sorted constants, as they are its parent's.
            small = c.stateSmall[m - 1];
            std::copy(c.stateColumn[m - 1], c.stateColumn[m - 1] + small, column);
            const double* reciprocal = c.farReciprocal + node[v].firstConstant;
            column[small] = 0.0;
            for (int32_t a = small - 1; a >= 0; --a) column[a] = (column[a] - column[a + 1]) * (reciprocal[a] * inverseT);
            c.stateProduct[m] = c.stateProduct[m - 1] * (node[node[v].parent].decayConstant * t);
        } else {
            // z1 ... z(m-1), the scaled constants of the node's ancestors.
            double product = 1.0;
            for (int32_t u = node[v].parent; u >= 0; u = node[u].parent) product *= node[u].decayConstant * t;
            c.stateProduct[m] = product;
            int32_t near = 0;
            while (near < m && (z[near] = sorted[near] * t) <= kFarExponent) ++near;
            const double* table = nullptr;
            // The whole column where far nodes extend it: its own, or a child's.
            small = SortedTable(c, near, near < m || (need[v] & 2) != 0, &table);
            std::copy(table, table + small, column);
            if (small > 0)
                for (int32_t u = v; u >= 0; u = node[u].parent) {
                    const double y = node[u].decayConstant * t;
                    if (y > kFarExponent) AddFarNode(z, small, y, column);
                }
        }
        c.stateSmall[m] = small;
        if (need[v] & 1) c.factor[v] = small == 0 ? 0.0 : FactorFromDifference(c, v, t, c.stateProduct[m], column[0]);
    }
}


namespace {

// ---- the cluster route ---------------------------------------------------------
//
// The fast sum fails mostly for one reason: at a time t the chain holds a few
// long-lived members whose scaled constants z = l t are all small (uranium,
// thorium, radium and lead at a few years; even the parent alone and the
// stable end at the start), and their terms, each about 1 / (z_k - z_i), are
// huge and nearly cancel. Split a path's constants at such a time into the
// cluster C (z at most the bound tau, all within [0, tau]) and the separated
// W (every z at least kClusterGap x tau and kClusterDistance beyond tau).
// Grouping the terms of the sum,
//   G[C + W] = sum over w in W of exp(-w) / prod_{k != w} (z_k - w)
//              + the divided difference over C of psi(x) = exp(-x) / prod_W (w - x),
// the first part being the fast terms of the separated constants, which
// mostly do not cancel among themselves (where close separated constants do,
// the test below sends the node to the stable route), and psi being smooth
// across the cluster.
//
// In the variable v = 1 - x / tau, which runs over [0, 1] across the cluster
// from its top down, psi is exp(-tau) exp(tau v) times, for each separated
// member, w / (w - x) = kappa / (1 + rho v) with r = tau / w, kappa = 1 / (1 - r)
// and rho = r / (1 - r) (the w pairs with the product z1 ... z(m-1) in
// front). The divided difference of v^j over the cluster's n nodes is the
// complete homogeneous polynomial h_(j-n+1) of their v, so with R the
// product of the separated members' series,
//   part of the cluster = front x exp(-tau) sum_i tau^i / i! x M_i,
//   M_i = C_(i-n+1),  C_s = sum_k R_k h_(k+s),
// where every quantity but tau^i / i! stays the same while the split does:
// the v of a clustered member is 1 - l / l_top and the r of a separated one
// l_top / l. So the moments M_i of every node are worked out once per split,
// along the tree one member at a time (a separated member turns C into
// C'_s = kappa C_s - rho C'_(s+1), a clustered one into C'_s = C_s + v C'_(s-1)),
// and each time point takes one short dot product per node with two or more
// clustered members (a node with one has its member's fast term: a divided
// difference over one node is the function's value). The exponential's
// coefficients are positive, so the moments of the magnitudes (the same
// recurrences with +rho) bound the rounding, and the result passes the same
// test against them as the fast sum, or the node takes the stable route.

// Clustered constants lie at or below this z = l t, so that exp(tau v) is a
// short series across the cluster.
constexpr double kClusterLimit = 4.0;
// The separated constants lie at least this factor above the cluster bound,
// so that their series in v converge at least as fast as 3^-j, and at least
// kClusterDistance above it, so that their terms and the cluster's part do
// not cancel much (constants much closer than that behave as one cluster:
// their exponentials differ little). What cancellation is left shows in the
// test of the result against its magnitudes.
constexpr double kClusterGap = 4.0;
constexpr double kClusterDistance = 0.5;
// Rows of the series in tau beyond where its terms fall below
// kSeriesPrecision; the size of the last term kept is checked too.
constexpr int32_t kDegreeMargin = 2;
// A computed fast sum or cluster series is certainly within this fraction of
// its magnitudes of the true factor: its terms are good to a few units in the
// last place (or to 1e-13 where a term keeps its own exponential, see
// kFactoredTermLimit), the moments to far better than 1e-12 of theirs.
constexpr double kSumErrorAllowance = 1e-10;
// Terms of the series below this fraction of its magnitude are dropped.
constexpr double kSeriesPrecision = 1e-17;
// Below this rho a separated member's series 1 / (1 + rho v) is cut after
// rho^2 where the correlation does not fall off (rho^3 = 1e-21, well below
// the rounding even where C grows a millionfold over three places).
constexpr double kShortSeriesRatio = 1e-7;
// The correlation C is carried this many places (beyond where the separated
// members' series fall below kSeriesPrecision) past the indices read, at both
// ends, so that cutting it there does not reach them.
constexpr int32_t kCorrelationMargin = 6;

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
constexpr Reciprocals kReciprocal{};

// The first degree j at which x^j / j! is below kSeriesPrecision (at most
// kClusterRows + 1), and the first at which r^j is.
int32_t ExponentialDegree(double x) {
    int32_t d = 0;
    for (double term = 1.0; term >= kSeriesPrecision && d <= kClusterRows; term *= x * kReciprocal.value[d]) ++d;
    return d;
}
int32_t EvenUp(int32_t n) { return n + n % 2; }
int32_t GeometricDegree(double r) {
    return r > 0.0 ? static_cast<int32_t>(std::ceil(std::log(kSeriesPrecision) / std::log(r))) : 0;
}

// The cluster at time t: the largest set of the chain's smallest scaled
// constants that stays at or below kClusterLimit with the next constant far
// enough above its largest (kClusterGap, kClusterDistance). No usable cluster
// (every small constant has a neighbour too close above it): top -1, and the
// cancelled factors take the stable route.
ClusterSplit ChooseCluster(const PreparedChain& c, double t) {
    const double* constant = c.distinctConstant;
    const int32_t count = c.distinctConstantCount;
    int32_t top = -1;
    for (int32_t j = 0; j < count && constant[j] * t <= kClusterLimit; ++j) {
        const double z = constant[j] * t;
        const double next = j + 1 < count ? constant[j + 1] * t : HUGE_VAL;
        if (next >= kClusterGap * z && next >= z + kClusterDistance) top = j;
    }
    if (top < 0) return {-1, -1.0, 0.0};
    if (constant[top] > 0.0) return {top, constant[top], constant[top]};
    // Only stable members (z = 0) clustered: a fixed fraction of the next
    // constant scales the series, so that the split, and its moments, stay
    // the same from point to point. Once that constant lies beyond
    // kClusterGap x kClusterLimit, every other term is below exp(-16) of the
    // stable members' own, which cannot cancel against it: the fast sum
    // serves, and its test catches what cancels among the others.
    const double next = top + 1 < count ? constant[top + 1] : HUGE_VAL;
    if (next * t > kClusterGap * kClusterLimit) return {-1, -1.0, 0.0};
    return {top, constant[top], next / kClusterGap};
}

// A clustered member of v = w: C'_s = C_s + w C'_(s-1) over the span, for the
// correlation and for its magnitudes. Taken two steps at a time,
// C'_s = (C_s + w C_(s-1)) + w^2 C'_(s-2), so that the even and the odd
// places form chains that proceed side by side.
void AddClusteredMember(const double* in, const double* inSize, double w, int32_t span, double* out,
                        double* outSize) {
    out[0] = in[0];
    outSize[0] = inSize[0];
    if (span > 1) {
        out[1] = in[1] + w * out[0];
        outSize[1] = inSize[1] + w * outSize[0];
    }
    const double w2 = w * w;
    for (int32_t s = 2; s < span; ++s) {
        out[s] = (in[s] + w * in[s - 1]) + w2 * out[s - 2];
        outSize[s] = (inSize[s] + w * inSize[s - 1]) + w2 * outSize[s - 2];
    }
}

// A separated member: C'_s = kappa C_s - rho C'_(s+1) (and +rho for the
// magnitudes) for s = top .. 0, with C'_(top+1) in place; two steps at a
// time, C'_s = kappa (C_s - rho C_(s+1)) + rho^2 C'_(s+2).
void AddSeparatedMember(const double* in, const double* inSize, double kappa, double rho, int32_t top, double* out,
                        double* outSize) {
    if (top < 0) return;
    out[top] = kappa * in[top] - rho * out[top + 1];
    outSize[top] = kappa * inSize[top] + rho * outSize[top + 1];
    const double rho2 = rho * rho;
    for (int32_t s = top - 1; s >= 0; --s) {
        out[s] = kappa * (in[s] - rho * in[s + 1]) + rho2 * out[s + 2];
        outSize[s] = kappa * (inSize[s] + rho * inSize[s + 1]) + rho2 * outSize[s + 2];
    }
}

// The first clustered member u of its paths keeps its fast terms for its
// subtree down to the next clustered members (their subtrees have two or
// more): the runs of targets between them.
void ListSingleRuns(PreparedChain& c, int32_t u, double topConstant) {
    const int32_t end = u + c.subtreeSize[u];
    int32_t from = u + (c.node[u].depth == 1 ? 1 : 0);
    for (int32_t v = u + 1; v <= end; ++v) {
        if (v < end && c.node[v].decayConstant > topConstant) continue;
        if (v > from) c.singleRun[c.singleRunCount++] = {u, from, v};
        if (v < end) v += c.subtreeSize[v] - 1;  // past the clustered member's subtree
        from = v + 1;
    }
}

// Position of row i of a slot's moments: its group's rows one after the
// other, so that a group's series reads one stretch of memory.
inline int32_t MomentIndex(int32_t slot, int32_t i) {
    return ((slot / kClusterSlotGroup) * kClusterRows + i) * kClusterSlotGroup + slot % kClusterSlotGroup;
}

// The moments M_i of every node (see above) for the split, unless they are
// those of the split last used. False when the split needs more room than the
// tables have.
bool PrepareClusterMoments(PreparedChain& c, const ClusterSplit& split) {
    if (c.momentTop == split.top && c.momentRate == split.scaleRate) return c.momentRows > 0;
    c.momentTop = split.top;
    c.momentRate = split.scaleRate;
    c.momentRows = 0;
    // The most clustered members of a path (clusterCount per depth serves
    // as the running count down the tree).
    int32_t mostClustered = 0;
    c.clusterCount[0] = 0;
    for (int32_t v = 0; v < c.nodeCount; ++v) {
        const PreparedChain::Node& n = c.node[v];
        if (n.stableOnly) continue;
        c.clusterCount[n.depth] = c.clusterCount[n.depth - 1] + (n.decayConstant <= split.topConstant ? 1 : 0);
        mostClustered = std::max(mostClustered, c.clusterCount[n.depth]);
    }
    // An even count of rows, which the series take two at a time.
    const int32_t rows = EvenUp(mostClustered + ExponentialDegree(kClusterLimit) + kDegreeMargin);
    // The slowest separated series is that of the constant next above the
    // cluster.
    double slowest = 0.0;
    if (split.top + 1 < c.distinctConstantCount) {
        const double r = split.scaleRate / c.distinctConstant[split.top + 1];
        slowest = r / (1.0 - r);
    }
    const int32_t margin = GeometricDegree(slowest) + kCorrelationMargin;
    // C_s is kept for s = low .. low + span - 1: M_i = C_(i-n+1) reads
    // s = 1 - n .. rows - n for n = 1 .. mostClustered.
    const int32_t low = 1 - mostClustered - margin;
    const int32_t span = rows + mostClustered + 2 * margin - 1;
    if (rows > kClusterRows || span > kClusterSpan) return false;

    // Before the parent: R = 1 and no clustered member, C_s = 1 at s = 0.
    std::fill(c.clusterState[0], c.clusterState[0] + span, 0.0);
    std::fill(c.clusterStateSize[0], c.clusterStateSize[0] + span, 0.0);
    c.clusterState[0][-low] = 1.0;
    c.clusterStateSize[0][-low] = 1.0;
    c.clusterCount[0] = 0;
    c.clusterProduct[0] = 1.0;
    c.slotCount = 0;
    c.singleRunCount = 0;
    c.mostClustered = mostClustered;
    const double rate = split.scaleRate;
    for (int32_t v = 0; v < c.nodeCount; ++v) {
        const PreparedChain::Node& n = c.node[v];
        if (n.stableOnly) continue;  // so are its descendants: never read
        const int32_t m = n.depth;
        const double* in = c.clusterState[m - 1];
        const double* inSize = c.clusterStateSize[m - 1];
        double* out = c.clusterState[m];
        double* outSize = c.clusterStateSize[m];
        const double l = n.decayConstant;
        // z1 ... z(m-1) over the parts of the sum: tau^(n-1) x the clustered
        // ancestors' u = l / l_top, and for a separated node of its own a
        // further r (its 1 / (z - x) has no partner in the product).
        double front = c.clusterProduct[m - 1];
        if (l <= split.topConstant) {
            const double u = l / rate;
            const double w = 1.0 - u;
            AddClusteredMember(in, inSize, w, span, out, outSize);
            if (c.clusterCount[m - 1] == 0) ListSingleRuns(c, v, split.topConstant);
            c.clusterCount[m] = c.clusterCount[m - 1] + 1;
            c.clusterProduct[m] = front * u;
        } else {
            const double r = rate / l;
            const double kappa = 1.0 / (1.0 - r);
            const double rho = r * kappa;
            out[span - 1] = kappa * in[span - 1];
            outSize[span - 1] = kappa * inSize[span - 1];
            // C'_s = kappa sum_j (-rho)^j C_(s+j). Most separated members lie
            // far above the cluster: for s >= 0 their series stops at rho^2
            // and each C'_s is formed on its own. Below, C_s is itself of the
            // order of the separated series' tails, rho^-s, and the recurrence
            // runs on.
            int32_t s = span - 2;
            if (rho < kShortSeriesRatio) {
                const double rho2 = rho * rho;
                out[span - 2] = kappa * (in[span - 2] - rho * in[span - 1]);
                outSize[span - 2] = kappa * (inSize[span - 2] + rho * inSize[span - 1]);
                for (int32_t k = -low; k < span - 2; ++k) {
                    out[k] = kappa * ((in[k] - rho * in[k + 1]) + rho2 * in[k + 2]);
                    outSize[k] = kappa * ((inSize[k] + rho * inSize[k + 1]) + rho2 * inSize[k + 2]);
                }
                s = -low - 1;
            }
            AddSeparatedMember(in, inSize, kappa, rho, s, out, outSize);
            c.clusterCount[m] = c.clusterCount[m - 1];
            c.clusterProduct[m] = front;
            front *= r;
        }
        const int32_t count = c.clusterCount[m];
        if (count < 2) continue;  // its clustered term, if any, is a fast term
        const int32_t slot = c.slotCount++;
        c.slotNode[slot] = v;
        const int32_t first = 1 - count - low;  // index of C_(1-n)
        for (int32_t i = 0; i < rows; ++i) {
            c.clusterMoment[MomentIndex(slot, i)] = front * out[first + i];
            c.clusterMomentSize[MomentIndex(slot, i)] = front * outSize[first + i];
        }
    }
    // The last group of slots padded with zeros.
    for (int32_t slot = c.slotCount; slot % kClusterSlotGroup != 0; ++slot)
        for (int32_t i = 0; i < rows; ++i) {
            c.clusterMoment[MomentIndex(slot, i)] = 0.0;
            c.clusterMomentSize[MomentIndex(slot, i)] = 0.0;
        }
    // Groups whose moments are all positive and at least half their
    // magnitudes: their series' magnitude is at most twice its value.
    for (int32_t group = 0; group < c.slotCount; group += kClusterSlotGroup) {
        bool definite = true;
        for (int32_t i = 0; i < rows * kClusterSlotGroup; ++i) {
            const double moment = c.clusterMoment[MomentIndex(group, 0) + i];
            definite = definite && moment >= 0.0 && c.clusterMomentSize[MomentIndex(group, 0) + i] <= 2.0 * moment;
        }
        c.definiteGroup[group / kClusterSlotGroup] = definite;
    }
    c.momentRows = rows;
    return true;
}

// Adds the fast terms of node v's constant (lambdaT = its l t, before the
// cut-off) to the factors of the targets [first, end) of its subtree, and
// their magnitudes to magnitude[].
void AddOwnerTerms(PreparedChain& c, int32_t v, double lambdaT, int32_t first, int32_t end) {
    const PreparedChain::Node& owner = c.node[v];
    const PreparedChain::Term* term = c.term;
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
        double* runSum = c.factor + first;
        double* runSize = c.magnitude + first;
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
        c.factor[target] += e;
        c.magnitude[target] += std::fabs(e);
    }
}

// sum_i coefficient[i] x row i of a group's moments for its four slots (and,
// kWithSize, of their magnitudes), the smallest terms first. The even and
// the odd rows have sums of their own, so that each addition waits on every
// other one only: eight chains side by side keep the adder busy. Kept out of
// line: GCC at -O3, inlining both forms into AddClusterParts, makes the whole
// route some 20 % slower on the uranium series.
template <bool kWithSize>
[[gnu::noinline]] void SumGroupSeries(const double* coefficient, int32_t rows, const double* moment,
                                      const double* momentSize, double* sum, double* size) {
    static_assert(kClusterSlotGroup == 4, "the sums below are written out for four slots");
    double even0 = 0.0, even1 = 0.0, even2 = 0.0, even3 = 0.0, odd0 = 0.0, odd1 = 0.0, odd2 = 0.0, odd3 = 0.0;
    double evenSize0 = 0.0, evenSize1 = 0.0, evenSize2 = 0.0, evenSize3 = 0.0;
    double oddSize0 = 0.0, oddSize1 = 0.0, oddSize2 = 0.0, oddSize3 = 0.0;
    // Rows i and i - 1 into sums of their own (the count is even).
    for (int32_t i = rows - 1; i >= 1; i -= 2) {
        const double e = coefficient[i], f = coefficient[i - 1];
        const double* row = moment + i * kClusterSlotGroup;
        const double* below = row - kClusterSlotGroup;
        odd0 += e * row[0];
        odd1 += e * row[1];
        odd2 += e * row[2];
        odd3 += e * row[3];
        even0 += f * below[0];
        even1 += f * below[1];
        even2 += f * below[2];
        even3 += f * below[3];
        if constexpr (kWithSize) {
            const double* rowSize = momentSize + i * kClusterSlotGroup;
            const double* belowSize = rowSize - kClusterSlotGroup;
            oddSize0 += e * rowSize[0];
            oddSize1 += e * rowSize[1];
            oddSize2 += e * rowSize[2];
            oddSize3 += e * rowSize[3];
            evenSize0 += f * belowSize[0];
            evenSize1 += f * belowSize[1];
            evenSize2 += f * belowSize[2];
            evenSize3 += f * belowSize[3];
        }
    }
    sum[0] = even0 + odd0;
    sum[1] = even1 + odd1;
    sum[2] = even2 + odd2;
    sum[3] = even3 + odd3;
    if constexpr (kWithSize) {
        size[0] = evenSize0 + oddSize0;
        size[1] = evenSize1 + oddSize1;
        size[2] = evenSize2 + oddSize2;
        size[3] = evenSize3 + oddSize3;
    }
}

// A node's share is negligible at a time point when the bound of its factor
// keeps both its mass and its activity below the limits of kNegligibleMass.
struct NegligibleShare {
    double logT;
    double logMassLimit;      // of the factor x M(member) / M(parent)
    double logActivityLimit;  // of the factor x l(member)
};

NegligibleShare NegligibleLimits(PreparedChain& c, double t, double amount) {
    if (amount != c.limitAmount) {  // the same at every point of a call
        c.limitAmount = amount;
        c.logMassLimit = std::log(std::min(kNegligibleMass, kNegligibleGrams / amount));
    }
    const double parentExponent = c.node[0].decayConstant * t;
    return {std::log(t), c.logMassLimit, kLogNegligibleActivity + c.node[0].logDecayConstant - parentExponent};
}

bool IsNegligible(const PreparedChain::Node& n, double logBound, const NegligibleShare& limits) {
    return logBound + n.logMassRatio <= limits.logMassLimit && logBound + n.logDecayConstant <= limits.logActivityLimit;
}

// Adds to every node the cluster's part of its factor at time t (with the
// split's moments ready), to magnitude[] the series of its magnitudes, and
// puts in clusterTail[] the size of the last term kept: the fast sums hold
// the terms of the separated constants alone.
void AddClusterParts(PreparedChain& c, double t, const ClusterSplit& split, const NegligibleShare& limits) {
    std::fill(c.clusterTail, c.clusterTail + c.nodeCount, 0.0);
    std::fill(c.clusterNegligible, c.clusterNegligible + c.nodeCount, 0);
    // A path's one clustered member: its own fast terms.
    for (int32_t k = 0; k < c.singleRunCount; ++k) {
        const PreparedChain::TermRun& run = c.singleRun[k];
        const double lambdaT = c.node[run.owner].decayConstant * t;
        if (lambdaT < c.node[run.owner].skipFrom) AddOwnerTerms(c, run.owner, lambdaT, run.first, run.end);
    }
    if (c.slotCount == 0) return;
    // exp(-tau) tau^i / i!, all positive, up to where tau^i / i! has fallen
    // below kSeriesPrecision and as many rows beyond as a path has clustered
    // members (its moments start n - 1 rows up), plus kDegreeMargin, made even.
    const double tau = split.scaleRate * t;
    double coefficient[kClusterRows + 1];
    coefficient[0] = std::exp(-tau);
    coefficient[1] = coefficient[0] * tau;
    // Two steps at a time, so that the even and the odd powers proceed side
    // by side; tau^i / i! < kSeriesPrecision where coefficient[i] is below
    // that fraction of coefficient[0].
    const double square = tau * tau;
    const double small = kSeriesPrecision * coefficient[0];
    int32_t rows = c.momentRows;
    bool converged = false;
    for (int32_t i = 2; i < rows; i += 2) {
        coefficient[i] = coefficient[i - 2] * (square * kReciprocal.value[i - 1] * kReciprocal.value[i]);
        coefficient[i + 1] = coefficient[i - 1] * (square * kReciprocal.value[i] * kReciprocal.value[i + 1]);
        if (!converged && coefficient[i] < small && coefficient[i + 1] < small) {
            converged = true;
            rows = std::min(rows, EvenUp(i + c.mostClustered + kDegreeMargin));
        }
    }
    // Two or more clustered members: the series, a group of slots at a time,
    // the smallest terms first.
    for (int32_t group = 0; group < c.slotCount; group += kClusterSlotGroup) {
        // A slot whose share is negligible by the first of the bounds (see
        // ChildBound), which needs no other node's, is marked and left at 0;
        // a group of such is skipped. Early in a long chain most deep
        // members are of this kind.
        bool wholeGroupNegligible = true;
        for (int32_t j = 0; j < kClusterSlotGroup && group + j < c.slotCount; ++j) {
            const int32_t v = c.slotNode[group + j];
            const PreparedChain::Node& n = c.node[v];
            c.clusterNegligible[v] = IsNegligible(n, n.logGrowthBound + (n.depth - 1) * limits.logT, limits);
            wholeGroupNegligible = wholeGroupNegligible && c.clusterNegligible[v];
        }
        if (wholeGroupNegligible) continue;
        const double* moment = c.clusterMoment + MomentIndex(group, 0);
        const double* momentSize = c.clusterMomentSize + MomentIndex(group, 0);
        double sum[kClusterSlotGroup], size[kClusterSlotGroup];
        if (c.definiteGroup[group / kClusterSlotGroup]) {
            SumGroupSeries<false>(coefficient, rows, moment, nullptr, sum, nullptr);
            for (int32_t j = 0; j < kClusterSlotGroup; ++j) size[j] = 2.0 * sum[j];
        } else {
            SumGroupSeries<true>(coefficient, rows, moment, momentSize, sum, size);
        }
        const double* lastSize = momentSize + (rows - 1) * kClusterSlotGroup;
        for (int32_t j = 0; j < kClusterSlotGroup && group + j < c.slotCount; ++j) {
            const int32_t v = c.slotNode[group + j];
            c.factor[v] += sum[j];
            c.magnitude[v] += size[j];
            c.clusterTail[v] = coefficient[rows - 1] * lastSize[j];
        }
    }
}

// The bound b_m(t) >= s_m(t) of a node's factor grows with t and comes from
// two facts, whichever is smaller: s_m <= (z1 ... z(m-1)) / (m-1)! (the
// mean-value form of the divided difference), and, as member m gains atoms
// only from member m-1, ds_m/dt = l(m-1) s(m-1) - lm s_m,
//   s_m(t) <= min(l(m-1) t, l(m-1) / lm) x max over [0, t] of s(m-1),
// where b(m-1)(t) bounds that maximum (b_1 = 1). In logarithms, from the
// parent's: ln b_m.
double ChildBound(const PreparedChain& c, const PreparedChain::Node& n, double logT) {
    const double feeder = c.node[n.parent].logDecayConstant;
    const double fed = c.logBound[n.parent] + std::min(feeder + logT, feeder - n.logDecayConstant);
    return std::min(n.logGrowthBound + (n.depth - 1) * logT, fed);
}

// The bound of every node at the current time point, into logBound.
void AllFactorBounds(PreparedChain& c, double logT) {
    for (int32_t v = 1; v < c.nodeCount; ++v) {
        c.logBound[v] = ChildBound(c, c.node[v], logT);
        c.boundAt[v] = c.boundPoint;
    }
}

// The bound of node v's factor at the time point `point` into logBound[v],
// working out first those of its ancestors not yet known at this point.
void FactorBound(PreparedChain& c, int32_t v, double logT, uint64_t point) {
    const PreparedChain::Node* node = c.node;
    int32_t path[kMaxGenerations];
    int32_t count = 0;
    for (int32_t u = v; c.boundAt[u] != point; u = node[u].parent) path[count++] = u;  // the root is known
    double* logBound = c.logBound;
    while (count > 0) {
        const int32_t u = path[--count];
        logBound[u] = ChildBound(c, node[u], logT);
        c.boundAt[u] = point;
    }
}

}  // namespace

void SolveInventory(PreparedChain& c, double t, double amount, double endTime, double* memberAmount) {
    const PreparedChain::Node* node = c.node;
    double* factor = c.factor;
    double* magnitude = c.magnitude;

    // The parent's own factor e^(-l1 t); its node has no Bateman sum.
    const double x = node[0].decayConstant * t;
    factor[0] = x > kExponentCutoff ? 0.0 : std::exp(-x);

    // With an end time of 0 only the parent's amount is filled.
    std::fill(factor + 1, factor + c.nodeCount, 0.0);
    std::fill(magnitude + 1, magnitude + c.nodeCount, 0.0);
    if (endTime > 0.0 && t > 0.0) {
        // Where the chain's smallest constants form a cluster (see the
        // cluster route above), their terms are left out of the fast sums and
        // every node receives the cluster's part from its moments instead.
        const ClusterSplit split = ChooseCluster(c, t);
        const bool clustered = split.top >= 0 && PrepareClusterMoments(c, split);
        const double clusterTop = clustered ? split.topConstant : -1.0;
        // Fast sums: the Bateman factor of every node, its terms added in
        // ascending i (the pre-order reaches a node's ancestors from the
        // parent down), and beside it the sum of the terms' magnitudes. A
        // clustered constant's terms are added only where it is the path's
        // one clustered member (see AddClusterParts).
        for (int32_t v = 0; v < c.nodeCount; ++v) {
            const double lambdaT = node[v].decayConstant * t;
            if (lambdaT >= node[v].skipFrom || node[v].decayConstant <= clusterTop) continue;
            AddOwnerTerms(c, v, lambdaT, v + (node[v].depth == 1 ? 1 : 0), v + c.subtreeSize[v]);
        }
        // The bounds of the factors (see FactorBound) at this time point, and
        // the limits of a negligible share, worked out when first needed.
        ++c.boundPoint;
        c.logBound[0] = 0.0;
        c.boundAt[0] = c.boundPoint;
        std::optional<NegligibleShare> negligible;
        const auto limits = [&]() -> const NegligibleShare& {
            if (!negligible) negligible = NegligibleLimits(c, t, amount);
            return *negligible;
        };
        if (clustered) AddClusterParts(c, t, split, limits());
        // A factor is kept where it has not cancelled (and the cluster's
        // series has converged); the others are marked. A node whose share is
        // negligible has no cluster part (see AddClusterParts): it is 0.
        int32_t* need = c.stableNeed;
        int32_t cancelled = 0;
        for (int32_t v = 1; v < c.nodeCount; ++v) {
            if (clustered && c.clusterNegligible[v]) {
                need[v] = 0;
                factor[v] = 0.0;
                continue;
            }
            const bool converged = !clustered || c.clusterTail[v] <= kSeriesPrecision * magnitude[v];
            need[v] = node[v].stableOnly || !converged || std::fabs(factor[v]) < kFastSumKeptFraction * magnitude[v];
            if (!need[v]) continue;
            // Even a cancelled sum bounds the factor: the true value lies
            // within kSumErrorAllowance x the magnitudes of the computed one.
            // Where that shows its share negligible, it is 0. (A stableOnly
            // node's sum leaves out its terms, and a series that has not
            // converged bounds nothing.)
            if (!node[v].stableOnly && converged &&
                IsNegligible(node[v], std::log(std::fabs(factor[v]) + kSumErrorAllowance * magnitude[v]), limits()))
                need[v] = 0;
            else
                ++cancelled;
            factor[v] = 0.0;
        }
        if (cancelled) {
            // A cancelled node is left at 0 where its share is certainly
            // negligible (see kNegligibleMass); the others take the stable
            // evaluation. Bounds are worked out once per time point: where
            // few cancelled, on the way up from each; else for every node.
            need[0] = 0;
            bool evaluate = false;
            const bool few = cancelled * 4 < c.nodeCount;
            if (!few) AllFactorBounds(c, limits().logT);
            for (int32_t v = 1; v < c.nodeCount; ++v) {
                if (!need[v]) continue;
                if (few) FactorBound(c, v, limits().logT, c.boundPoint);
                if (IsNegligible(node[v], c.logBound[v], limits())) {
                    need[v] = 0;
                    factor[v] = 0.0;
                }
                evaluate = evaluate || need[v];
            }
            if (evaluate) EvaluateStableFactors(c, t);
        }
    }

    // Weighted sum over the paths, then atoms turned into the member's mass.
    std::fill(memberAmount, memberAmount + c.memberCount, 0.0);
    for (int32_t k = 0; k < c.shareCount; ++k) {
        const PreparedChain::Share& s = c.share[k];
        memberAmount[s.member] += factor[s.node] * amount * s.weight;
    }
    for (int32_t j = 0; j < c.memberCount; ++j)
        memberAmount[j] = memberAmount[j] > 0.0 ? memberAmount[j] * c.massRatio[j] : 0.0;
}

}  // namespace radphys
