// The stable evaluation of a Bateman factor: the divided difference of
// exp(-x t) over its path's decay constants, without cancellation, with the
// work shared along the tree (see "The stable route" in
// docs/decay_solver.md). With zi = li t, s_m(t) = (z1 ... z(m-1)) G[z1 .. zm],
// G the signed divided difference of exp(-u); its blocks are evaluated
//  - spread at most kTaylorSpread: from the Taylor series about the smallest
//    node (repeated nodes need nothing special: the confluent case);
//  - wider: G[a..b] = (G[a..b-1] - G[a+1..b]) / (z_b - z_a), whose two
//    positive parts keep their digits once the spread is above 1.
#include "decay/solver/stable_factors.h"

#include <algorithm>
#include <cmath>

namespace radphys {
namespace {

// Blocks of at most this spread come from their Taylor series; only the
// blocks the recurrence reaches from [1 .. m] are evaluated.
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

// The table of the sorted nodes z = work.scaledNode[0 .. m-1], column by
// column: column b holds G[a..b] for the wide blocks (a below first(b), the
// first node within kTaylorSpread of z[b]) and for the narrow blocks that a
// wide block of this column or the next reaches. That is O(m^2) divisions
// and O(m) series. Returns the number `small` of nodes within the underflow
// bound and points `column` at G[a .. m-1]: at a = 0 alone, or with
// `whole` at every a < small (as a further node far above needs them).
int32_t SortedTable(PointScratch& work, int32_t m, bool whole, const double** column) {
    const double* z = work.scaledNode;
    double* previous = work.newton[0];
    double* current = work.newton[1];
    *column = previous;
    // Nodes 0 .. small-1 are within the underflow bound (z ascends).
    int32_t small = 0;
    while (small < m && z[small] <= kUnderflowExponent) ++small;
    if (small == 0) return 0;  // every block starts beyond the underflow bound
    double* reciprocal = work.reciprocal;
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
double FactorFromDifference(const ChainTree& c, int32_t v, double t, double product, double g) {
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

// The stable factor of every node marked in stableFactorNeeded, along the
// tree. At time t a path's constants split into the near nodes, z = l t at
// most kFarExponent, evaluated as a sorted table, and the far ones, each
// adding one column of `small` entries in any order (AddFarNode). A node
// whose own constant is far shares its parent's near nodes, so its table is
// the parent's plus one column; only a node with a near constant of its own
// builds its table afresh. Nodes are visited in pre-order: the table of a
// node's parent (kept per depth) is in place when a far node is reached.
void EvaluateStableFactors(const ChainTree& c, PointScratch& work, double t) {
    const ChainTree::Node* node = c.node;
    const bool* factorNeeded = work.stableFactorNeeded;
    bool* tableNeeded = work.stableTableNeeded;
    // A node of a far constant extends its parent's table, which must then
    // be evaluated too; a near one builds its own.
    std::fill(tableNeeded, tableNeeded + c.nodeCount, false);
    for (int32_t v = c.nodeCount - 1; v > 0; --v)
        if ((factorNeeded[v] || tableNeeded[v]) && node[v].decayConstant * t > kFarExponent)
            tableNeeded[node[v].parent] = true;
    double* z = work.scaledNode;
    const double inverseT = 1.0 / t;
    for (int32_t v = 0; v < c.nodeCount; ++v) {
        if (!factorNeeded[v] && !tableNeeded[v]) continue;
        const int32_t m = node[v].depth;
        const double own = node[v].decayConstant * t;
        double* column = work.stateColumn[m];
        if (v == 0) {
            work.stateSmall[1] = own <= kUnderflowExponent ? 1 : 0;
            column[0] = own <= kUnderflowExponent ? std::exp(-own) : 0.0;
            work.stateProduct[1] = 1.0;
            continue;
        }
        const double* sorted = c.sortedConstant + node[v].firstConstant;
        int32_t small;
        if (own > kFarExponent) {
            // AddFarNode with the prepared 1 / (lm - la): its near nodes are
            // its first sorted constants, as they are its parent's.
            small = work.stateSmall[m - 1];
            std::copy(work.stateColumn[m - 1], work.stateColumn[m - 1] + small, column);
            const double* reciprocal = c.farReciprocal + node[v].firstConstant;
            column[small] = 0.0;
            for (int32_t a = small - 1; a >= 0; --a) column[a] = (column[a] - column[a + 1]) * (reciprocal[a] * inverseT);
            work.stateProduct[m] = work.stateProduct[m - 1] * (node[node[v].parent].decayConstant * t);
        } else {
            // z1 ... z(m-1), the scaled constants of the node's ancestors.
            double product = 1.0;
            for (int32_t u = node[v].parent; u >= 0; u = node[u].parent) product *= node[u].decayConstant * t;
            work.stateProduct[m] = product;
            int32_t near = 0;
            while (near < m && (z[near] = sorted[near] * t) <= kFarExponent) ++near;
            const double* table = nullptr;
            // The whole column where far nodes extend it: its own, or a child's.
            small = SortedTable(work, near, near < m || tableNeeded[v], &table);
            std::copy(table, table + small, column);
            if (small > 0)
                for (int32_t u = v; u >= 0; u = node[u].parent) {
                    const double y = node[u].decayConstant * t;
                    if (y > kFarExponent) AddFarNode(z, small, y, column);
                }
        }
        work.stateSmall[m] = small;
        if (factorNeeded[v])
            work.factor[v] = small == 0 ? 0.0 : FactorFromDifference(c, v, t, work.stateProduct[m], column[0]);
    }
}

}  // namespace radphys
