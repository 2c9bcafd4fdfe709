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

// ---- the shared evaluation along a tree of paths, in double ----
//
// At a time t every node of the tree (a path's beginning l1 .. lk) needs
// D_k = (z1 ... zk) G[0, z1, .., zk], zi = li t, G the divided difference of
// exp(-u) with the sign (-1)^k taken off (it is positive). Nodes are of two
// kinds at t: near (z below kFarNode, or within kTaylorSpread of a near one)
// and far (exp(-z) is 0 in double, and z more than kTaylorSpread above every
// near node). With the near nodes sorted, x_0 = 0 < .. < x_(s-1), and the far
// ones after them in any order, a node keeps the column
//   C[a] = (z1 ... zk) G[x_a .. every node],  a = 0 .. s-1,
// (a block of far nodes alone is exp(-far) / n! = 0), and D_k = C[0]. A
// child whose own z is far takes its parent's column and appends it:
//   G[x_a .. y] = (G[x_a .. before y] - G[x_(a+1) .. y]) / (y - x_a),
// scaled by the product in front:
//   C'[a] = (y C[a] - C'[a+1]) / (y - x_a),  C'[s] = 0,
// where every y - x_a is above kTaylorSpread, so the difference keeps its
// digits (both are positive and the block is wide). That is s divisions per
// node instead of a divided-difference table: along the short-lived members
// of a chain, whose constants are far at every time of interest, the work
// is shared with the path's beginning. A node whose own constant is near
// builds its column afresh from its sorted near nodes: Taylor blocks where
// the spread is at most kTaylorSpread, the recurrence above it (as in
// dividedDifference), then appends its path's far nodes.

// exp(-z) is 0 in double beyond 745.2; nodes from here on are far when
// they are also separated from the near ones.
constexpr double kFarNode = 750.0;
constexpr double kTaylorSpreadD = 1.0;
constexpr int kTaylorTermsD = 60;
constexpr double kTaylorToleranceD = 1e-18;

double taylorBlockD(const double* x, size_t i, size_t j, double* h) {
    const double s = x[i];
    const size_t m = j - i;
    for (size_t q = 0; q <= m; ++q) h[q] = 1.0;
    double factorial = 1.0;  // (m + k)!
    for (size_t f = 2; f <= m; ++f) factorial *= static_cast<double>(f);
    double sum = 1.0 / factorial;
    for (int k = 1; k <= kTaylorTermsD; ++k) {
        double prefix = 0.0;
        for (size_t q = 0; q <= m; ++q) {
            prefix += (x[i + q] - s) * h[q];
            h[q] = prefix;
        }
        factorial *= static_cast<double>(m + static_cast<size_t>(k));
        const double term = h[m] / factorial;
        sum += (k % 2 == 0) ? term : -term;
        if (std::fabs(term) <= kTaylorToleranceD * std::fabs(sum)) break;
    }
    return std::exp(-s) * sum;  // the positive G of the block
}

}  // namespace

// One level of the walk: the near nodes of the node last evaluated at this
// depth and its column, or nothing when its decays are negligible (and so
// are its descendants': a member cannot decay more often than its parent).
struct CumulativeDecayChain::Level {
    bool negligible = false;
    size_t near = 0;
    double nodes[kMaxNodesPerPath];
    double column[kMaxNodesPerPath];
};

// Builds the column of node v afresh from its path's constants at t.
void CumulativeDecayChain::BuildColumn(size_t v, double t, Level& out) const {
    double x[kMaxNodesPerPath];
    size_t n = 0;
    x[n++] = 0.0;
    for (long double l : nodes_[v].constants) x[n++] = static_cast<double>(l) * t;
    std::sort(x, x + n);
    size_t s = n;  // the first far node
    for (size_t k = 1; k < n; ++k) {
        if (x[k] >= kFarNode && x[k] - x[k - 1] > kTaylorSpreadD) {
            s = k;
            break;
        }
    }
    // The near nodes' product and their suffix blocks G[x_a .. x_(s-1)]:
    // the table swept one diagonal at a time in place, t[i] = G[x_i .. x_(i+d)];
    // a narrow block is evaluated where a wide one needs it or where it is a
    // suffix block.
    double product = 1.0;
    for (size_t k = 1; k < s; ++k) product *= x[k];
    double table[kMaxNodesPerPath], h[kMaxNodesPerPath];
    auto wide = [&](size_t i, size_t j) { return x[j] - x[i] > kTaylorSpreadD; };
    auto used = [&](size_t i, size_t j) {
        return j == s - 1 || (i > 0 && wide(i - 1, j)) || (j + 1 < s && wide(i, j + 1));
    };
    out.near = s;
    for (size_t d = 0; d < s; ++d) {
        for (size_t i = 0; i + d < s; ++i) {
            const size_t j = i + d;
            if (d > 0 && wide(i, j))
                table[i] = (table[i] - table[i + 1]) / (x[j] - x[i]);
            else if (used(i, j))
                table[i] = d == 0 ? std::exp(-x[i]) : taylorBlockD(x, i, j, h);
            if (j == s - 1) out.column[i] = product * table[i];
        }
    }
    std::copy(x, x + s, out.nodes);
    for (size_t k = s; k < n; ++k) AppendFar(x[k], out);
}

// Appends a far node y to a column (see above).
void CumulativeDecayChain::AppendFar(double y, Level& level) {
    double after = 0.0;  // C'[a + 1]
    for (size_t a = level.near; a-- > 0;) {
        after = (y * level.column[a] - after) / (y - level.nodes[a]);
        level.column[a] = after;
    }
}

void CumulativeDecayChain::Evaluate(double t, std::vector<double>& sums) const {
    std::vector<Level> levels(depth_ + 1);
    for (size_t v = 0; v < nodes_.size(); ++v) {
        const Node& node = nodes_[v];
        const size_t depth = node.constants.size();  // 1 for the parent
        Level& level = levels[depth];
        level.negligible = true;
        if (depth > 1 && levels[depth - 1].negligible) continue;
        const double logBound = static_cast<double>(node.logBoundAtUnitTime) + static_cast<double>(depth) * std::log(t);
        if (logBound < static_cast<double>(kLogNegligibleDecays)) continue;
        const double y = node.lambda * t;
        const Level* above = depth > 1 ? &levels[depth - 1] : nullptr;
        if (above && y >= kFarNode && y - above->nodes[above->near - 1] > kTaylorSpreadD) {
            level.near = above->near;
            std::copy(above->nodes, above->nodes + above->near, level.nodes);
            std::copy(above->column, above->column + above->near, level.column);
            AppendFar(y, level);
        } else {
            BuildColumn(v, t, level);
        }
        double d = level.column[0];
        if (!std::isfinite(d)) {  // a product beyond double's range: the long-double route
            d = static_cast<double>(pathDecays(node.constants, node.coefficients, node.logBoundAtUnitTime, t));
        }
        level.negligible = false;
        sums[static_cast<size_t>(node.member)] += node.weight * d;
    }
}

double PathDecays(const std::vector<double>& constants, double t) {
    if (constants.size() >= kMaxNodesPerPath)
        throw LibraryError("a decay path has at most " + std::to_string(kMaxDepth) + " members");
    if (constants.empty()) return 0.0;
    CumulativeDecayChain path;
    std::vector<long double> l;
    for (double c : constants) {
        l.push_back(static_cast<long double>(c));
        path.nodes_.push_back({0, 1.0, c, l, plainCoefficients(l), logBoundAtUnitTime(l)});
        path.nodes_.back().weight = l.size() == constants.size() ? 1.0 : 0.0;
    }
    path.members_.push_back({0, 0, 0});
    path.depth_ = constants.size();
    return path.DecaysPerAtom(t)[0];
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
            nodes_.push_back({memberIndex(member), weight, member.decayConstant, constants,
                              plainCoefficients(constants), logBoundAtUnitTime(constants)});
            depth_ = std::max(depth_, constants.size());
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
    std::vector<double> sums(members_.size(), 0.0);
    if (t > 0) Evaluate(t, sums);
    return sums;
}

}  // namespace radphys::host
