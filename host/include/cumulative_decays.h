// The number of decays of every member of a parent's decay chain between
// time 0 and t: the exact time integral of each member's activity, from the
// Bateman solution, not a sum over a time grid.
//
// Method. The decays of member i up to t are the atoms that a stable
// daughter appended after i would hold at t. On a linear path with decay
// constants l1 .. lk (the parent first, i = k) and one atom of the parent at
// 0 that is the Bateman amount of a (k+1)-th, stable member:
//   D_k(t) = 1 + sum_j c_j exp(-lj t),  c_j = -prod_{m != j} lm / prod_{m != j} (lm - lj)
// which is, up to sign, (l1 ... lk) t^k times the divided difference of
// exp(-x) over the nodes {0, l1 t, ..., lk t}, evaluated without
// cancellation: nodes sorted, clustered blocks (spread at most 1) from their
// Taylor series, wide blocks by the divided-difference recurrence, in
// double. The chain's paths are merged into a tree of distinct beginnings,
// walked once per time point: a member whose l t is far (exp(-l t) is 0 and
// l t lies more than 1 above every near node) appends itself to its parent's
// column of divided differences in a few operations, so that the work along
// a chain's short-lived members is shared; only a member whose own constant
// is near builds its column afresh. For one member this is 1 - exp(-l t)
// good to the last digit for l t = 1e-12 as well as for l t = 1e3. A member
// whose decays the bound (l1 t ... lk t) / k! shows to be below 1e-40 per
// parent atom is left at 0 without evaluating it, and so are its
// descendants (a member never decays more often than its parent).
//
// The chain is unfolded as the library's DECAY unfolds it: every branch is
// followed, a member's branch fractions are its percentages over their sum,
// spontaneous fission ends a path (the fragments are not followed), and a
// nuclide with a mean life of 0 is stable.
#pragma once

#include <vector>

#include "nuclide_names.h"

namespace radphys::host {

class CumulativeDecayChain {
public:
    // Unfolds the chain of `parent`. Throws LibraryError when the nuclide or
    // a daughter is not in the data set, or the chain exceeds the decay
    // paths' limits (300 paths, 100 generations).
    explicit CumulativeDecayChain(NuclideIdentity parent);

    // The radioactive members, the parent first, each once.
    const std::vector<NuclideIdentity>& members() const { return members_; }
    // Atoms in one gram of the parent.
    double atomsPerGram() const { return atomsPerGram_; }

    // Decays of each member (in the order of members()) from 0 to t >= 0
    // seconds, per atom of the parent at 0.
    std::vector<double> DecaysPerAtom(double t) const;

private:
    friend double PathDecays(const std::vector<double>& constants, double t);
    CumulativeDecayChain() = default;
    struct Level;
    void Evaluate(double t, std::vector<double>& sums) const;
    void BuildColumn(size_t node, double t, Level& out) const;
    static void AppendFar(double y, Level& level);
    struct Node {
        int member;                  // index into members_
        double weight;               // product of the branch fractions on the way
        double lambda;               // the decay constant of the path's last member
        std::vector<long double> constants;  // l1 .. lk of the path up to here
        std::vector<long double> coefficients;  // c_j of the plain sum; empty when two l are equal
        long double logBoundAtUnitTime;  // ln((l1 ... lk) / k!): the bound on its decays is this + k ln t
    };
    std::vector<NuclideIdentity> members_;
    std::vector<Node> nodes_;        // in pre-order: a node's parent comes before it
    size_t depth_ = 0;               // the longest path
    double atomsPerGram_ = 0;
};

// Decays of a member from 0 to t per atom of the first member of the linear
// path `constants` (l1 .. lk, 1/s, all above 0): the function above for one
// path, for tests and the docs.
double PathDecays(const std::vector<double>& constants, double t);

}  // namespace radphys::host
