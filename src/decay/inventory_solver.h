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
// Fast route. The constants span some fifty orders of magnitude, so each
// term is formed in logarithms with its sign kept apart:
//   y = sum_{k != i} ln|lk - li| + li t - ln(l1 ... l(m-1)),
//   term = sign * exp(-y), left out when y >= 460 (it would underflow);
// the parent's own factor exp(-l1 t) is 0 once l1 t > 460. Everything but
// the li t part depends on the chain alone, so PrepareChain works it out once
// per DECAY call and SolveInventory only evaluates the exponentials at each
// time point. Paths that share a beginning share their Bateman factors (s_m
// depends only on the first m members), so the paths are merged into a tree
// of distinct beginnings and each factor is formed once. A term that stays
// small is evaluated as its prepared magnitude times exp(-li t), one
// exponential shared by all terms of the same li (see kFactoredTermLimit).
//
// Stable route. Where the terms cancel (early times, deep members, nearly or
// exactly equal constants) the plain sum loses every digit: its terms can be
// 1e100 times the result. s_m is, up to the product in front, the divided
// difference of exp(-x t) over the path's constants, and that is evaluated
// without cancellation (see EvaluateStableFactors in inventory_solver.cpp):
// nodes scaled by t and sorted, clustered blocks from their Taylor series,
// wide ones by the divided-difference recurrence. The fast sum S is kept
// when it holds at least 1e-3 of the sum A of its terms' magnitudes (so it
// has lost at most three of its digits; each term is good to a few units
// in the last place, see kFactoredTermLimit); otherwise, and always for a path
// with two equal constants, the factor is evaluated the stable way. So every
// daughter is exactly 0 at t = 0, no amount is negative, and equal decay
// constants (the t exp(-l t) terms) need no special case.
//
// Cluster route. Mostly the fast sum cancels because a few long-lived
// members have l t far below 1 while the others are well above it: their
// terms are huge and nearly cancel. Where the chain's smallest constants form
// such a cluster, the terms of the clustered constants are left out of the
// fast sums, and a node with two or more clustered members in its path
// receives instead the divided difference over the cluster of a smooth
// function: a short series in tau = l_top t whose coefficients do not depend
// on t while the cluster holds the same members, so they are worked out once
// (along the tree, one member at a time) and each time point takes one dot
// product per node (see inventory_solver.cpp). A node with one clustered
// member keeps that member's fast term, which cannot cancel against the
// cluster. The result passes the same test against its magnitudes as the
// fast sum, or the node takes the stable route. Equal constants in a path,
// and times without a usable cluster, go by the fast sum and its test.
//
// The stable route's cost. At a time t, a path's constants with l t beyond
// exp's underflow (and more than the Taylor spread above every one within
// it) add exp(-l t) = 0 and enter the table only through its recurrence over
// the nodes within the bound, in any order; so a node whose own constant is
// that far takes its parent's table and adds one column of a few entries.
// A node whose factor a rigorous bound shows to be negligible in mass and
// activity is not evaluated at all (see kNegligibleMass). See
// EvaluateStableFactors in inventory_solver.cpp.
#pragma once

#include <algorithm>
#include <cstdint>

#include "decay/decay_paths.h"
#include "base/capacities.h"

namespace radphys {

// Exponents at or beyond this are taken as exp(-y) = 0.
inline constexpr double kExponentCutoff = 460.0;

// A term's time-independent factor
//   c_i = (l1 ... l(m-1)) / prod_{k != i} (lk - li)
// is prepared as a product of ratios li / (lm - li) x prod lk / (lk - li),
// each of moderate size, so it is good to a few units in the last place
// (its logarithmic form, used for the cut-off, carries an absolute error of
// about 1e-16 x the size of the logarithms, some 1e-13 of the term). The
// term is then c_i x exp(-li t), one exponential shared by every term of
// the same li. A factor above this limit (nearly equal constants) could
// meet an exp(-li t) below the smallest normal double while the term
// still counts: such a term keeps the single exponential of its whole
// exponent, and its cancellation sends the factor to the stable route.
inline constexpr double kFactoredTermLimit = 1e100;

// The fast sum is kept when |S| >= this x (sum of its terms' magnitudes).
inline constexpr double kFastSumKeptFraction = 1e-3;

// A node whose factor would need the stable evaluation is left at 0 when a
// rigorous bound shows that its share is negligible: its mass below both
// kNegligibleMass of the parent amount and kNegligibleGrams (so that even the
// largest tree, 1500 nodes of path weight at most 1, adds up to less than
// 1e-30 of the parent amount and far less than the 1e-25 g of presence), and
// its activity below exp(kLogNegligibleActivity) of the parent's (a
// millionth of the call's activity lists a member). Early in a long chain
// most deep members are of this kind. The bound is in SolveInventory.
inline constexpr double kNegligibleMass = 1e-34;
inline constexpr double kNegligibleGrams = 1e-27;
inline constexpr double kLogNegligibleActivity = -41.4;  // ln 1e-18

// Room of the cluster route's moments (see PrepareClusterMoments in
// inventory_solver.cpp): rows of the series in tau per node, enough for the
// exponential's 35 and 29 clustered members on a path, and the span of the
// correlation worked out along the tree. A split that needs more sends its
// cancelled nodes to the stable route.
inline constexpr int32_t kClusterRows = 64;
inline constexpr int32_t kClusterSpan = 192;
// Nodes whose series are summed side by side (see AddClusterParts).
inline constexpr int32_t kClusterSlotGroup = 4;

inline constexpr int32_t kSolveOk = 0;
// The chain's tree needs more nodes, terms or distinct members than the
// prepared chain has room for (no chain of the data set does).
inline constexpr int32_t kChainTooLarge = -7;

// Room of the prepared chain. The path tables alone would allow 30 000 tree
// nodes and 1.5 million terms; the chains of the data set need far less (the
// largest: see decay_inventory_test, which unfolds every parent), and a chain
// that needed more would be refused by PrepareChain, never written past.
inline constexpr int32_t kMaxChainNodes = kMaxChainTreeNodes;
inline constexpr int32_t kMaxBatemanTerms = kMaxChainTreeTerms;
inline constexpr int32_t kMaxChainMembers = kMaxChainDistinctMembers;

// A chain made ready for evaluation at any number of time points.
struct PreparedChain {
    // Distinct member rows in ascending order; SolveInventory reports the
    // amounts in this order.
    int32_t memberCount;
    int32_t memberRow[kMaxChainMembers];
    // M(member) / M(parent): turns the parent-equivalent amount of a
    // member's atoms into the member's mass. 1 for the spontaneous-fission
    // sink, which has no atomic mass of its own: its amount stays the mass
    // of the parent atoms that fissioned.
    double massRatio[kMaxChainMembers];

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
        int32_t firstConstant; // its path's constants in sortedConstant
        int32_t parent;        // -1 for the root
        int32_t depth;         // 1 for the parent nuclide
        // Its path holds two equal decay constants: its factor is always
        // evaluated the stable way (its terms are infinite and left out).
        int32_t stableOnly;
        // For the bounds that skip a negligible stable evaluation (see
        // SolveInventory): ln((l1 ... l(m-1)) / (m-1)!), ln lm and
        // ln(M(member) / M(parent)).
        double logGrowthBound;
        double logDecayConstant;
        double logMassRatio;
        // Every term of this node's constant is factored (or adds 0): they
        // are added as one contiguous run (see termScale).
        int32_t allFactored;
    };
    int32_t nodeCount;
    Node node[kMaxChainNodes];

    // One Bateman term: for the node `target` at depth m and its ancestor (or
    // itself) i, sum_{k != i} ln|lk - li| and the sign of prod (lk - li).
    // The terms of a stableOnly target have sumLog +infinity and scale 0:
    // they add 0.
    struct Term {
        double sumLog;
        int32_t target;
        int32_t negative;
    };
    int32_t termCount;
    Term term[kMaxBatemanTerms];
    // Each term's scale, its time-independent factor c_i with its sign, when
    // its magnitude is at most kFactoredTermLimit, else 0 (see there); and
    // beside it the magnitude. Plain arrays: a node's terms target the
    // consecutive nodes of its subtree, so the terms of one constant are
    // added to the factors as one run.
    double termScale[kMaxBatemanTerms];
    double termScaleMagnitude[kMaxBatemanTerms];
    // The decay constants of each node's path (depth 2 and more) in
    // ascending order, node after node: as many as there are terms.
    double sortedConstant[kMaxBatemanTerms];
    // Beside each, 1 / (l - sortedConstant) for the node's own constant l
    // where that is larger, else 0.
    double farReciprocal[kMaxBatemanTerms];

    // Paths: clamped weight and the tree node of each member.
    int32_t pathCount;
    double pathWeight[kMaxDecayPaths];
    int32_t pathLength[kMaxDecayPaths];
    int32_t pathNode[kMaxDecayPaths][kMaxGenerations];

    // What each tree node adds to its member: its factor times the amount
    // times the summed weight of the paths through it.
    struct Share {
        double weight;
        int32_t node;
        int32_t member;
    };
    int32_t shareCount;
    Share share[kMaxChainNodes];

    // Working space of SolveInventory: the Bateman factor s of each node, the
    // sum of the magnitudes of its fast terms, and the stable evaluation's
    // sorted nodes and two columns of its divided-difference table (see
    // inventory_solver.cpp).
    double factor[kMaxChainNodes];
    double magnitude[kMaxChainNodes];
    double logBound[kMaxChainNodes];  // ln of an upper bound of the factor
    // The time point whose bound logBound holds (bounds are worked out only
    // on the way to a cancelled node); boundPoint counts SolveInventory calls.
    uint64_t boundPoint;
    uint64_t boundAt[kMaxChainNodes];
    // ln of the negligible mass limit for the parent amount limitAmount.
    double limitAmount;
    double logMassLimit;
    double scaledNode[kMaxGenerations];
    double newton[2][kMaxGenerations];
    double reciprocal[kMaxGenerations];
    // The stable evaluation along the tree (see EvaluateStableFactors):
    // which nodes need their factor (1) or their table for a descendant (2),
    // and, for the node last evaluated at each depth, its table's column
    // G[a .. ] over the nodes within the underflow bound, their count and
    // the product z1 ... z(m-1).
    int32_t stableNeed[kMaxChainNodes];
    double stateColumn[kMaxGenerations + 1][kMaxGenerations + 1];
    int32_t stateSmall[kMaxGenerations + 1];
    double stateProduct[kMaxGenerations + 1];

    // The cluster route (see inventory_solver.cpp): the distinct decay
    // constants of the chain in ascending order, which place the cluster
    // bound at each time; and the size of the last term kept of each node's
    // series.
    int32_t distinctConstantCount;
    double distinctConstant[kMaxChainMembers];
    double clusterTail[kMaxChainNodes];
    // The nodes with two or more clustered members whose share is negligible
    // at the current time point (see AddClusterParts).
    int32_t clusterNegligible[kMaxChainNodes];
    // The cluster route's tables for the split they were worked out for (top
    // clustered constant and tau / t; momentTop -2 before the first);
    // momentRows 0: the split needs more rows than they have, and cancelled
    // nodes take the stable route. The time-independent moments of every node
    // with two or more clustered members (its slot), and beside them the same
    // moments of magnitudes: the slots in groups of kClusterSlotGroup, a
    // group's rows one after the other (see MomentIndex in
    // inventory_solver.cpp), the last group padded with zeros. Then the most
    // clustered members of a slot's path, and the runs of fast terms of the
    // clustered constants that are their path's one clustered member: owner
    // and targets [first, end).
    int32_t momentTop;
    double momentRate;
    int32_t momentRows;
    int32_t mostClustered;
    int32_t slotCount;
    int32_t slotNode[kMaxChainNodes];
    double clusterMoment[(kMaxChainNodes + kClusterSlotGroup) * kClusterRows];
    double clusterMomentSize[(kMaxChainNodes + kClusterSlotGroup) * kClusterRows];
    struct TermRun {
        int32_t owner, first, end;
    };
    // Groups whose series' magnitude is at most twice its value (see
    // PrepareClusterMoments): only the value is summed.
    int32_t definiteGroup[kMaxChainNodes / kClusterSlotGroup + 1];
    int32_t singleRunCount;
    TermRun singleRun[kMaxChainNodes];
    // While they are worked out, per depth, the correlation of the node last
    // visited there and of its magnitudes, its clustered-member count and the
    // product of its clustered members' u.
    double clusterState[kMaxGenerations + 1][kClusterSpan];
    double clusterStateSize[kMaxGenerations + 1][kClusterSpan];
    int32_t clusterCount[kMaxGenerations + 1];
    double clusterProduct[kMaxGenerations + 1];

    // Working space of PrepareChain. Nodes are first numbered in order of
    // insertion, then renumbered in pre-order.
    struct InsertedNode {
        int32_t row, parent, firstChild, nextSibling, preorder;
    };
    InsertedNode inserted[kMaxChainNodes];
    int32_t row[kMaxChainNodes];
    int32_t subtreeSize[kMaxChainNodes];
    int32_t sortedRows[kMaxChainNodes];
};

// Clamps every path weight above 1 to 1 (in `paths` as well) and works out the time-independent part of
// every term. kChainTooLarge when the chain does not fit the tables above.
int32_t PrepareChain(DecayPaths& paths, PreparedChain& chain);

// Amount of each member (memberAmount[j] for chain.memberRow[j], in the
// parent amount's unit: grams of that member) at time t (s), starting from
// `amount` of the parent alone. Never negative. With an end time of 0 (every
// point of the grid at 0) the daughters receive nothing and only the
// parent's amount is filled.
void SolveInventory(PreparedChain& chain, double t, double amount, double endTime, double* memberAmount);

// The stable factor of every tree node marked 1 in chain.stableNeed, at
// time t > 0, into chain.factor (the marks are changed), the divided
// differences of every node built with the work shared along the tree.
void EvaluateStableFactors(PreparedChain& chain, double t);

}  // namespace radphys
