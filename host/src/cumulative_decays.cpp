#include "cumulative_decays.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "host_error.h"
#include "nuclides/nuclide_lookup.h"
#include "nuclides/nuclide_table.h"

namespace radphys::host {
namespace {

// The limits of the library's path unfolding, so that a chain DECAY refuses
// is refused here as well, and a node table to match them.
constexpr int kMaxPaths = 300;
constexpr int kMaxDepth = 100;
constexpr size_t kMaxNodes = static_cast<size_t>(kMaxPaths) * kMaxDepth;
// The plain sum is kept when it holds this fraction of its terms' magnitudes.
constexpr long double kPlainSumKept = 1e-3L;
// Blocks of sorted nodes no wider than this are evaluated from their Taylor
// series; wider ones by the divided-difference recurrence (whose difference
// then cannot cancel badly).
constexpr long double kTaylorSpread = 1.0L;
constexpr int kTaylorTerms = 80;
constexpr long double kTaylorTolerance = 1e-21L;
constexpr double kPercent = 0.01;
// Decays per parent atom below this are left at 0 without evaluating them:
// D_k(t) <= (l1 t ... lk t) / k! (the mean-value form of the divided
// difference), and a share this small is far below a single decay of any
// amount of matter (1e-40 of 1e30 atoms is 1e-10 decays).
constexpr long double kLogNegligibleDecays = -92.1L;  // ln 1e-40

// Nodes of one divided difference: 0 and l t of every member of a path.
constexpr size_t kMaxNodesPerPath = static_cast<size_t>(kMaxDepth) + 1;
// exp(-x) is 0 in long double beyond this (it would reach it through the
// maths library's slow underflow path, at every time point for every
// short-lived member); below it the result is still a normal number.
constexpr long double kExpUnderflow = 11350.0L;

bool isStable(int32_t row) { return kNuclideRows[row].meanLife == 0.0; }

long double expNeg(long double x) { return x > kExpUnderflow ? 0.0L : std::exp(-x); }

// g[x_i .. x_j] of g(u) = exp(-u) for a block no wider than kTaylorSpread:
// exp(-s) sum_k (-1)^(m+k) h_k(y) / (m+k)!, m = j - i, y = x - s, s = x_i,
// h_k the complete homogeneous symmetric polynomials. The h_k are built one
// k at a time (h_k over y_i..y_q = h_k over y_i..y_(q-1) + y_q h_(k-1) over
// y_i..y_q), so the series stops as soon as its terms are negligible.
long double taylorBlock(const long double* x, size_t i, size_t j) {
    const long double s = x[i];
    const size_t m = j - i;
    long double h[kMaxNodesPerPath];  // h[q]: h_k over y_i .. y_(i+q), for the current k
    for (size_t q = 0; q <= m; ++q) h[q] = 1.0L;
    long double factorial = 1.0L;  // (m + k)!
    for (size_t f = 2; f <= m; ++f) factorial *= static_cast<long double>(f);
    long double sum = (m % 2 == 0) ? 1.0L / factorial : -1.0L / factorial;
    for (int k = 1; k <= kTaylorTerms; ++k) {
        long double prefix = 0.0L;  // h_k of no node
        for (size_t q = 0; q <= m; ++q) {
            prefix += (x[i + q] - s) * h[q];
            h[q] = prefix;
        }
        factorial *= static_cast<long double>(m + static_cast<size_t>(k));
        const long double term = h[m] / factorial;
        sum += ((m + static_cast<size_t>(k)) % 2 == 0) ? term : -term;
        if (std::fabs(term) <= kTaylorTolerance * std::fabs(sum)) break;
    }
    return expNeg(s) * sum;
}

// Divided difference of g(u) = exp(-u) over ascending nodes x[0..n-1]. A
// block wider than kTaylorSpread is the difference of its two sub-blocks
// over its width; a narrower one comes from its Taylor series. The table is
// swept one diagonal (block width in nodes) at a time in place: t[i] holds
// g[x_i .. x_(i+d)]. A narrow block is evaluated only where a wider block
// that is computed by the recurrence uses it (its sub-blocks never are).
long double dividedDifference(const long double* x, size_t n) {
    long double t[kMaxNodesPerPath];
    auto wide = [&](size_t i, size_t j) { return x[j] - x[i] > kTaylorSpread; };
    auto used = [&](size_t i, size_t j) {
        return (i == 0 && j == n - 1) || (i > 0 && wide(i - 1, j)) || (j + 1 < n && wide(i, j + 1));
    };
    for (size_t d = 0; d < n; ++d) {
        for (size_t i = 0; i + d < n; ++i) {
            const size_t j = i + d;
            if (d > 0 && wide(i, j))
                t[i] = (t[i + 1] - t[i]) / (x[j] - x[i]);
            else if (used(i, j))
                t[i] = d == 0 ? expNeg(x[i]) : taylorBlock(x, i, j);
        }
    }
    return t[0];
}

// Decays up to t per atom of the path's first member, by the stable route.
long double stableDecays(const std::vector<long double>& constants, long double t) {
    long double nodes[kMaxNodesPerPath];
    size_t n = 0;
    nodes[n++] = 0.0L;
    long double product = 1.0L;
    for (long double l : constants) {
        nodes[n++] = l * t;
        product *= l * t;
    }
    if (product == 0.0L) return 0.0L;
    std::sort(nodes, nodes + n);
    // The divided difference of order k of exp(-u) has the sign (-1)^k.
    return product * std::fabs(dividedDifference(nodes, n));
}

// The plain sum's coefficients, or none when two constants are equal.
std::vector<long double> plainCoefficients(const std::vector<long double>& l) {
    std::vector<long double> c(l.size());
    for (size_t j = 0; j < l.size(); ++j) {
        long double value = -1.0L;
        for (size_t m = 0; m < l.size(); ++m) {
            if (m == j) continue;
            if (l[m] == l[j]) return {};
            value *= l[m] / (l[m] - l[j]);
        }
        if (!std::isfinite(value)) return {};
        c[j] = value;
    }
    return c;
}

// ln of (l1 ... lk) / k!: with k ln t, the log of the bound on the decays.
long double logBoundAtUnitTime(const std::vector<long double>& l) {
    long double value = -std::lgamma(static_cast<long double>(l.size()) + 1.0L);
    for (long double lj : l) value += std::log(lj);
    return value;
}

long double pathDecays(const std::vector<long double>& l, const std::vector<long double>& c, long double logBound1,
                       long double t) {
    if (!(t > 0)) return 0.0L;
    const long double logBound = logBound1 + static_cast<long double>(l.size()) * std::log(t);
    if (logBound < kLogNegligibleDecays) return 0.0L;
    if (!c.empty()) {
        long double sum = 1.0L, magnitude = 1.0L;
        for (size_t j = 0; j < l.size(); ++j) {
            const long double term = c[j] * expNeg(l[j] * t);
            sum += term;
            magnitude += std::fabs(term);
        }
        if (std::fabs(sum) >= kPlainSumKept * magnitude) return sum;
    }
    return stableDecays(l, t);
}

}  // namespace

double PathDecays(const std::vector<double>& constants, double t) {
    if (constants.size() >= kMaxNodesPerPath)
        throw LibraryError("a decay path has at most " + std::to_string(kMaxDepth) + " members");
    std::vector<long double> l(constants.begin(), constants.end());
    return static_cast<double>(pathDecays(l, plainCoefficients(l), logBoundAtUnitTime(l), t));
}

CumulativeDecayChain::CumulativeDecayChain(NuclideIdentity parent) {
    const std::string parentName = NuclideName(parent.z, parent.a, parent.i);
    const ResolvedNuclide root = LookupAnyIdentity(parent.z, parent.a, parent.i);
    if (!root.found()) throw LibraryError(parentName + " is not in the data set");
    atomsPerGram_ = 1.0 / (kNuclideRows[root.row].atomicMass * kAtomicMassUnitGrams);

    auto memberIndex = [&](const NuclideRow& r) {
        for (size_t k = 0; k < members_.size(); ++k)
            if (members_[k].z == r.atomicNumber && members_[k].a == r.massNumber && members_[k].i == r.isomer)
                return static_cast<int>(k);
        members_.push_back({r.atomicNumber, r.massNumber, r.isomer});
        return static_cast<int>(members_.size() - 1);
    };
    int paths = 1;
    // Depth-first along every branch; each node is one distinct beginning of
    // a path, so its decays are worked out once however many paths share it.
    std::function<void(int32_t, double, std::vector<long double>&)> visit =
        [&](int32_t row, double weight, std::vector<long double>& constants) {
            if (isStable(row)) return;
            if (constants.size() + 1 >= static_cast<size_t>(kMaxDepth) || nodes_.size() >= kMaxNodes)
                throw LibraryError("the chain of " + parentName + " needs more than 100 generations");
            const NuclideRow& member = kNuclideRows[row];
            constants.push_back(static_cast<long double>(member.decayConstant));
            nodes_.push_back({memberIndex(member), weight, constants, plainCoefficients(constants),
                              logBoundAtUnitTime(constants)});
            const ResolvedNuclide branches = LookupAnyIdentity(member.atomicNumber, member.massNumber, member.isomer);
            double percentSum = 0.0;
            for (int32_t b = branches.row; b < branches.row + branches.branchCount; ++b)
                percentSum += kNuclideRows[b].branchPercent;
            const double perPercent = percentSum > 0.0 ? 1.0 / percentSum : kPercent;
            for (int32_t b = branches.row; b < branches.row + branches.branchCount; ++b) {
                const NuclideRow& branch = kNuclideRows[b];
                if (b != branches.row && ++paths > kMaxPaths)
                    throw LibraryError("the chain of " + parentName + " needs more than 300 decay paths");
                const int32_t z = member.atomicNumber + branch.deltaZ;
                if (z > kFissionZThreshold) continue;  // fission: the fragments are not followed
                const ResolvedNuclide daughter =
                    LookupAnyIdentity(z, member.massNumber + branch.deltaA, member.isomer + branch.deltaI);
                if (!daughter.found())
                    throw LibraryError("a daughter in the chain of " + parentName + " is not in the data set");
                visit(daughter.row, weight * branch.branchPercent * perPercent, constants);
            }
            constants.pop_back();
        };
    std::vector<long double> constants;
    visit(root.row, 1.0, constants);
}

std::vector<double> CumulativeDecayChain::DecaysPerAtom(double t) const {
    std::vector<long double> sums(members_.size(), 0.0L);
    for (const Node& n : nodes_)
        sums[static_cast<size_t>(n.member)] +=
            static_cast<long double>(n.weight) * pathDecays(n.constants, n.coefficients, n.logBoundAtUnitTime, t);
    return std::vector<double>(sums.begin(), sums.end());
}

}  // namespace radphys::host
