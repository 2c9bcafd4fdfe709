// The amount of every member of a parent's decay chain at a time t, from the
// Bateman solution of each linear decay path, weighted and added up.
//
// For member m of a path with decay constants l1 .. lm (lm = 0 for a stable
// end), starting from amount 1 of the parent alone,
//   s_m(t) = (l1 ... l(m-1)) * sum_i exp(-li t) / prod_{k != i} (lk - li).
// The constants span some fifty orders of magnitude, so each term is formed
// in logarithms with its sign kept apart:
//   y = sum_{k != i} ln|lk - li| + li t - ln(l1 ... l(m-1)),
//   term = sign * exp(-y), left out when y >= 460 (it would underflow);
// the parent's own factor exp(-l1 t) is 0 once l1 t > 460.
//
// Everything but the li t part depends on the chain alone, so PrepareChain
// works it out once per DECAY call and SolveInventory only evaluates the
// exponentials at each time point. Paths that share a beginning share its
// Bateman factors (s_m depends only on the first m members), so the paths
// are merged into a tree of distinct beginnings and each factor is formed
// once. The sums are formed term by term in the order of the plain per-path
// evaluation, and the cut-off is decided on y formed exactly as there. A
// term that stays small is evaluated as its prepared magnitude times
// exp(-li t), one exponential shared by all terms of the same li (see
// kFactoredTermLimit); the results then agree with the plain evaluation to
// about 1e-13 of the amount.
#pragma once

#include <algorithm>
#include <cstdint>

#include "decay/decay_paths.h"
#include "base/capacities.h"

namespace radphys {

// Exponents at or beyond this are taken as exp(-y) = 0.
inline constexpr double kExponentCutoff = 460.0;

// A term whose magnitude can never exceed this many times the parent amount
// is evaluated in two factors, exp(-(sumLog - logProduct)) prepared once and
// exp(-li t) shared by every term of the same li, instead of one exponential
// of the whole exponent. The two forms differ by a few units in the last
// place of the term, so with terms below 100 the cells move by less than
// 1e-13 of the amount; larger terms, which cancel each other in chains of
// nearly equal decay constants, keep the single exponential.
inline constexpr double kFactoredTermLimit = 100.0;

inline constexpr int32_t kSolveOk = 0;
// Two members of one path have exactly equal decay constants: the Bateman
// formula divides by their difference.
inline constexpr int32_t kEqualDecayConstants = -7;

// Bounds that follow from the path tables' capacity: every distinct path
// beginning is one tree node (at most one per path member), and a node at
// depth m carries m terms.
inline constexpr int32_t kMaxChainNodes = kMaxDecayPaths * kMaxGenerations;
inline constexpr int32_t kMaxBatemanTerms = kMaxDecayPaths * (kMaxGenerations * (kMaxGenerations + 1) / 2);
inline constexpr int32_t kMaxChainMembers = std::min(kMaxChainNodes, data::kNuclideRowCount);

// A chain made ready for evaluation at any number of time points.
struct PreparedChain {
    // Distinct member rows in ascending order; SolveInventory reports the
    // amounts in this order.
    int32_t memberCount;
    int32_t memberRow[kMaxChainMembers];

    // Tree of distinct path beginnings, in pre-order, so that a node's
    // subtree is the range [node, subtreeEnd) and ancestors come first.
    struct Node {
        double decayConstant;  // of the node's own member, 1/s
        double logProduct;     // ln(l1 ... l(m-1)), m the node's depth
        double skipFrom;       // l t at or above this: all terms of this node's li are cut off
        double keepBelow;      // l t below this: none of them is cut off
        int32_t member;        // index into memberRow
        int32_t firstTerm;     // terms whose li is this node's constant
        int32_t termEnd;
    };
    int32_t nodeCount;
    Node node[kMaxChainNodes];

    // One Bateman term: for the node `target` at depth m and its ancestor (or
    // itself) i, sum_{k != i} ln|lk - li| and the sign of prod (lk - li).
    // `scale` is the term's time-independent value, sign included,
    // +-exp(-(sumLog - logProduct)) when its magnitude is at most
    // kFactoredTermLimit, else 0: such a term is evaluated as scale x
    // exp(-li t), sharing exp(-li t) with every term of the same li.
    struct Term {
        double sumLog;
        double scale;
        int32_t target;
        int32_t negative;
    };
    Term term[kMaxBatemanTerms];

    // Paths: clamped weight and the tree node of each member.
    int32_t pathCount;
    double pathWeight[kMaxDecayPaths];
    int32_t pathLength[kMaxDecayPaths];
    int32_t pathNode[kMaxDecayPaths][kMaxGenerations];

    // What each path adds to each member: the node's factor times the amount
    // times the path weight. A member receives its shares in path order, as
    // when the paths are added one after the other; the list is ordered by
    // rank (a member's first share, its second, ...) so that consecutive
    // additions go to different members and do not wait for each other.
    struct Share {
        double weight;
        int32_t node;
        int32_t member;
    };
    int32_t shareCount;
    Share share[kMaxChainNodes];

    // Working space of SolveInventory: the Bateman factor s of each node.
    double factor[kMaxChainNodes];

    // Working space of PrepareChain. Nodes are first numbered in order of
    // insertion, then renumbered in pre-order.
    struct InsertedNode {
        int32_t row, parent, firstChild, nextSibling, preorder;
    };
    InsertedNode inserted[kMaxChainNodes];
    int32_t parent[kMaxChainNodes];  // by pre-order number; -1 for the root
    int32_t depth[kMaxChainNodes];   // 1 for the parent
    int32_t row[kMaxChainNodes];
    int32_t subtreeSize[kMaxChainNodes];
    int32_t sortedRows[kMaxChainNodes];
    int32_t sharesBeforeRank[kMaxDecayPaths + 1];
    int32_t rankCursor[kMaxDecayPaths];
};

// Clamps every path weight above 1 to 1 (in `paths` as well) and works out
// the time-independent part of every term. kEqualDecayConstants when two
// members of one path have equal decay constants.
int32_t PrepareChain(DecayPaths& paths, PreparedChain& chain);

// Amount of each member (memberAmount[j] for chain.memberRow[j]) at time t
// (s), starting from `amount` of the parent alone. With an end time of 0
// (every point of the grid at 0) the daughters receive nothing and only the
// parent's amount is filled.
void SolveInventory(PreparedChain& chain, double t, double amount, double endTime, double* memberAmount);

}  // namespace radphys
