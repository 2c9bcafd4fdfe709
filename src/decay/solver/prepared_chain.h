// The prepared chain: a parent's decay paths merged into a tree of distinct
// beginnings, with the time-independent part of every Bateman term worked
// out once per DECAY call (ChainTree), and the working space that evaluating
// it at a time point needs (PointScratch, ClusterTables). The method is
// described in docs/decay_solver.md.
#pragma once

#include <cstdint>

#include "base/capacities.h"
#include "decay/decay_paths.h"

namespace radphys {

// Exponents at or beyond this are taken as exp(-y) = 0.
inline constexpr double kExponentCutoff = 460.0;

// A term's time-independent factor c_i, prepared as a product of ratios of
// moderate size, is good to a few units in the last place; the term is then
// c_i x exp(-li t), one exponential shared by every term of the same li.
// A factor above this limit (nearly equal constants) could meet an
// exp(-li t) below the smallest normal double while the term still counts:
// such a term keeps the single exponential of its whole exponent, and its
// cancellation sends the factor to the stable route. See "Factored terms"
// in docs/decay_solver.md.
inline constexpr double kFactoredTermLimit = 1e100;

// Room of the cluster route's moments (see cluster_moments.h): rows of the
// series in tau per node, enough for the exponential's 35 and 29 clustered
// members on a path, and the span of the correlation worked out along the
// tree. A split that needs more sends its cancelled nodes to the stable
// route.
inline constexpr int32_t kClusterRows = 64;
inline constexpr int32_t kClusterSpan = 192;
// Nodes whose series are summed side by side (see AddClusterParts).
inline constexpr int32_t kClusterSlotGroup = 4;

// Room of the prepared chain. The path tables alone would allow 30 000 tree
// nodes and 1.5 million terms; the chains of the data set need far less (the
// largest: see decay_inventory_test, which unfolds every parent), and a chain
// that needed more would be refused by PrepareChain, never written past.
inline constexpr int32_t kMaxChainNodes = kMaxChainTreeNodes;
inline constexpr int32_t kMaxBatemanTerms = kMaxChainTreeTerms;
inline constexpr int32_t kMaxChainMembers = kMaxChainDistinctMembers;

// What PrepareChain works out once per call; nothing here changes while the
// chain is evaluated at its time points.
struct ChainTree {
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
    // subtree is the range [node, node + subtreeSize) and ancestors come
    // first.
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
        bool stableOnly;
        // For the bounds that skip a negligible stable evaluation (see
        // negligible_share.h): ln((l1 ... l(m-1)) / (m-1)!), ln lm and
        // ln(M(member) / M(parent)).
        double logGrowthBound;
        double logDecayConstant;
        double logMassRatio;
        // Every term of this node's constant is factored (or adds 0): they
        // are added as one contiguous run (see termScale).
        bool allFactored;
    };
    int32_t nodeCount;
    Node node[kMaxChainNodes];
    // The nuclide row of every node (node 0 is the parent) and the size of
    // its subtree.
    int32_t row[kMaxChainNodes];
    int32_t subtreeSize[kMaxChainNodes];

    // One Bateman term: for the node `target` at depth m and its ancestor (or
    // itself) i, sum_{k != i} ln|lk - li| and the sign of prod (lk - li).
    // The terms of a stableOnly target have sumLog +infinity and scale 0:
    // they add 0.
    struct Term {
        double sumLog;
        int32_t target;
        bool negative;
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

    // The distinct decay constants of the chain in ascending order, which
    // place the cluster bound at each time (see ChooseCluster).
    int32_t distinctConstantCount;
    double distinctConstant[kMaxChainMembers];
};

// Working space of SolveInventory at one time point. Only the bounds'
// bookkeeping (boundPoint, boundAt) and the negligible mass limit of the
// last amount are carried from one point to the next.
struct PointScratch {
    // The Bateman factor s of each node and the sum of the magnitudes of
    // its fast terms.
    double factor[kMaxChainNodes];
    double magnitude[kMaxChainNodes];

    // ln of an upper bound of each node's factor (see negligible_share.h),
    // and the time point whose bound it holds: bounds are worked out only on
    // the way to a cancelled node; boundPoint counts SolveInventory calls.
    double logBound[kMaxChainNodes];
    uint64_t boundPoint;
    uint64_t boundAt[kMaxChainNodes];
    // ln of the negligible mass limit for the parent amount limitAmount.
    double limitAmount;
    double logMassLimit;

    // The cluster route's part at this point (see AddClusterParts): the
    // size of the last term kept of each node's series, and the nodes with
    // two or more clustered members whose share is negligible.
    double clusterTail[kMaxChainNodes];
    bool clusterNegligible[kMaxChainNodes];

    // The stable evaluation (see EvaluateStableFactors): the nodes whose
    // factor it must give, and those whose table a descendant extends; the
    // sorted scaled nodes and two columns of the divided-difference table;
    // and, for the node last evaluated at each depth, its table's column
    // G[a .. ] over the nodes within the underflow bound, their count and
    // the product z1 ... z(m-1).
    bool stableFactorNeeded[kMaxChainNodes];
    bool stableTableNeeded[kMaxChainNodes];
    double scaledNode[kMaxGenerations];
    double newton[2][kMaxGenerations];
    double reciprocal[kMaxGenerations];
    double stateColumn[kMaxGenerations + 1][kMaxGenerations + 1];
    int32_t stateSmall[kMaxGenerations + 1];
    double stateProduct[kMaxGenerations + 1];
};

// The cluster route's tables (see cluster_moments.h), kept from point to
// point while the cluster split they were worked out for holds.
struct ClusterTables {
    // The split (top clustered constant and tau / t; momentTop -2 before
    // the first); momentRows 0: the split needs more rows than the tables
    // have, and cancelled nodes take the stable route.
    int32_t momentTop;
    double momentRate;
    int32_t momentRows;
    // The most clustered members of a slot's path.
    int32_t mostClustered;
    // The time-independent moments of every node with two or more clustered
    // members (its slot), and beside them the same moments of magnitudes:
    // the slots in groups of kClusterSlotGroup, a group's rows one after the
    // other (see MomentIndex), the last group padded with zeros.
    int32_t slotCount;
    int32_t slotNode[kMaxChainNodes];
    double clusterMoment[(kMaxChainNodes + kClusterSlotGroup) * kClusterRows];
    double clusterMomentSize[(kMaxChainNodes + kClusterSlotGroup) * kClusterRows];
    // Groups whose series' magnitude is at most twice its value (see
    // PrepareClusterMoments): only the value is summed.
    bool definiteGroup[kMaxChainNodes / kClusterSlotGroup + 1];
    // The runs of fast terms of the clustered constants that are their
    // path's one clustered member: owner and targets [first, end).
    struct TermRun {
        int32_t owner, first, end;
    };
    int32_t singleRunCount;
    TermRun singleRun[kMaxChainNodes];
    // While they are worked out, per depth, the correlation of the node last
    // visited there and of its magnitudes, its clustered-member count and the
    // product of its clustered members' u.
    double clusterState[kMaxGenerations + 1][kClusterSpan];
    double clusterStateSize[kMaxGenerations + 1][kClusterSpan];
    int32_t clusterCount[kMaxGenerations + 1];
    double clusterProduct[kMaxGenerations + 1];
};

// Working space of PrepareChain. Nodes are first numbered in order of
// insertion, then renumbered in pre-order.
struct PreparationScratch {
    struct InsertedNode {
        int32_t row, parent, firstChild, nextSibling, preorder;
    };
    InsertedNode inserted[kMaxChainNodes];
    int32_t sortedRows[kMaxChainNodes];
};

// A chain made ready for evaluation at any number of time points: the tree,
// with the working space of its evaluation and of its preparation.
struct PreparedChain : ChainTree {
    PointScratch point;
    ClusterTables cluster;
    PreparationScratch preparation;
};

}  // namespace radphys
