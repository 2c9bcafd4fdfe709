// SolveInventory: the amount of every member of a prepared chain at one time
// point. Each node's Bateman factor comes from the fast sums (and the
// cluster's series where the chain's smallest constants cluster); a factor
// that has cancelled is left at 0 where a bound shows its share negligible,
// else evaluated the stable way. The parts are in decay/solver/; the method
// in docs/decay_solver.md.
#include "decay/inventory_solver.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "decay/solver/cluster_moments.h"
#include "decay/solver/cluster_series.h"
#include "decay/solver/fast_sums.h"
#include "decay/solver/negligible_share.h"
#include "decay/solver/stable_factors.h"

namespace radphys {

void SolveInventory(PreparedChain& c, double t, double amount, double endTime, double* memberAmount) {
    const ChainTree::Node* node = c.node;
    PointScratch& work = c.point;
    double* factor = work.factor;
    double* magnitude = work.magnitude;

    // The parent's own factor e^(-l1 t); its node has no Bateman sum.
    const double x = node[0].decayConstant * t;
    factor[0] = x > kExponentCutoff ? 0.0 : std::exp(-x);

    // With an end time of 0 only the parent's amount is filled.
    std::fill(factor + 1, factor + c.nodeCount, 0.0);
    std::fill(magnitude + 1, magnitude + c.nodeCount, 0.0);
    if (endTime > 0.0 && t > 0.0) {
        // Where the chain's smallest constants form a cluster, their terms
        // are left out of the fast sums and every node receives the
        // cluster's part from its moments instead.
        const ClusterSplit split = ChooseCluster(c, t);
        const bool clustered = split.top >= 0 && PrepareClusterMoments(c, c.cluster, split);
        const double clusterTop = clustered ? split.topConstant : -1.0;
        // Fast sums: the Bateman factor of every node and beside it the sum
        // of the terms' magnitudes. A clustered constant's terms are added
        // only where it is the path's one clustered member (see
        // AddClusterParts).
        AddFastSums(c, work, t, clusterTop);
        // The bounds of the factors (see FactorBound) at this time point, and
        // the limits of a negligible share, worked out when first needed.
        StartFactorBounds(work);
        std::optional<NegligibleShare> negligible;
        const auto limits = [&]() -> const NegligibleShare& {
            if (!negligible) negligible = NegligibleLimits(c, work, t, amount);
            return *negligible;
        };
        if (clustered) AddClusterParts(c, c.cluster, work, t, split, limits());
        // A factor is kept where it has not cancelled (and the cluster's
        // series has converged); the others are marked. A node whose share is
        // negligible has no cluster part (see AddClusterParts): it is 0.
        bool* need = work.stableFactorNeeded;
        int32_t cancelled = 0;
        for (int32_t v = 1; v < c.nodeCount; ++v) {
            if (clustered && work.clusterNegligible[v]) {
                need[v] = false;
                factor[v] = 0.0;
                continue;
            }
            const bool converged = !clustered || work.clusterTail[v] <= kSeriesPrecision * magnitude[v];
            need[v] = node[v].stableOnly || !converged || std::fabs(factor[v]) < kFastSumKeptFraction * magnitude[v];
            if (!need[v]) continue;
            // Even a cancelled sum bounds the factor: the true value lies
            // within kSumErrorAllowance x the magnitudes of the computed one.
            // Where that shows its share negligible, it is 0. (A stableOnly
            // node's sum leaves out its terms, and a series that has not
            // converged bounds nothing.)
            if (!node[v].stableOnly && converged &&
                IsNegligible(node[v], std::log(std::fabs(factor[v]) + kSumErrorAllowance * magnitude[v]), limits()))
                need[v] = false;
            else
                ++cancelled;
            factor[v] = 0.0;
        }
        if (cancelled) {
            // A cancelled node is left at 0 where its share is certainly
            // negligible (see kNegligibleMass); the others take the stable
            // evaluation. Bounds are worked out once per time point: where
            // few cancelled, on the way up from each; else for every node.
            need[0] = false;
            bool evaluate = false;
            const bool few = cancelled * 4 < c.nodeCount;
            if (!few) AllFactorBounds(c, work, limits().logT);
            for (int32_t v = 1; v < c.nodeCount; ++v) {
                if (!need[v]) continue;
                if (few) FactorBound(c, work, v, limits().logT);
                if (IsNegligible(node[v], work.logBound[v], limits())) {
                    need[v] = false;
                    factor[v] = 0.0;
                }
                evaluate = evaluate || need[v];
            }
            if (evaluate) EvaluateStableFactors(c, work, t);
        }
    }

    // Weighted sum over the paths, then atoms turned into the member's mass.
    std::fill(memberAmount, memberAmount + c.memberCount, 0.0);
    for (int32_t k = 0; k < c.shareCount; ++k) {
        const ChainTree::Share& s = c.share[k];
        memberAmount[s.member] += factor[s.node] * amount * s.weight;
    }
    for (int32_t j = 0; j < c.memberCount; ++j)
        memberAmount[j] = memberAmount[j] > 0.0 ? memberAmount[j] * c.massRatio[j] : 0.0;
}

}  // namespace radphys
