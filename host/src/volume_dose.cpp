#include "volume_dose.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <exception>
#include <iterator>
#include <map>
#include <mutex>
#include <numeric>
#include <thread>

#include "buildup_choice.h"
#include "buildup_gp.h"
#include "coherent_free_attenuation.h"
#include "host_error.h"
#include "units.h"

namespace radphys::host {

namespace {

constexpr double kPi = 3.14159265358979323846;
// mu of a line that a material stops outright (below its first tabulated
// energy, about 1 keV): large enough that any chord through it ends the ray,
// finite so that a chord of 0 still gives 0.
constexpr double kOpaque = 1e30;
constexpr int kGaussPoints = 6;
// Panel edges at (k / panels)^g of the way from the detector's side: g = 2
// for a detector far from the source (the weight leans towards it through
// the 1/r^2 and the self-absorption), g = 4 for a near one (within twice the
// source's size), where the 1/r^2 comes close to a singularity.
constexpr double kFarGrading = 2, kNearGrading = 4;
constexpr int kPanelSteps[] = {1, 2, 3, 4, 6, 8, 12, 16, 24, 32};
constexpr int kPanelLevels = static_cast<int>(std::size(kPanelSteps));
// A line whose depth along a ray is beyond this many mean free paths
// contributes exp(-depth) < 1e-304 of its unattenuated rate: below every
// normal double, so it cannot show in any rate. It is skipped, and bounded.
constexpr double kNegligibleDepth = 700;

// Gauss-Legendre nodes and weights on [-1, 1], by Newton's method on P_n.
struct GaussRule {
    double x[kGaussPoints], w[kGaussPoints];
    GaussRule() {
        const int n = kGaussPoints;
        for (int i = 0; i < n; ++i) {
            double z = std::cos(kPi * (i + 0.75) / (n + 0.5)), dp = 1;
            for (int it = 0; it < 100; ++it) {
                double p0 = 1, p1 = z;
                for (int k = 2; k <= n; ++k) {
                    const double p2 = ((2 * k - 1) * z * p1 - (k - 1) * p0) / k;
                    p0 = p1;
                    p1 = p2;
                }
                dp = n * (z * p1 - p0) / (z * z - 1);
                const double step = p1 / dp;
                z -= step;
                if (std::fabs(step) < 1e-16) break;
            }
            x[i] = z;
            w[i] = 2 / ((1 - z * z) * dp * dp);
        }
    }
};
const GaussRule& Gauss() {
    static const GaussRule rule;
    return rule;
}

// One integration coordinate: its range and the detector's own value of it
// (`hot`), towards which the panels are graded; a periodic one (an angle) is
// graded towards both ends of [hot, hot + 2 pi].
struct Coordinate {
    double lo = 0, hi = 0, hot = 0;
    bool periodic = false;
};

void AddSegment(double a, double b, bool towardsA, int panels, double grading, std::vector<double>& nodes,
                std::vector<double>& weights) {
    const GaussRule& g = Gauss();
    for (int p = 0; p < panels; ++p) {
        // Quadratic grading: the panel edges at (k / panels)^2 of the way from the hot end.
        double s0 = std::pow(static_cast<double>(p) / panels, grading), s1 = std::pow(static_cast<double>(p + 1) / panels, grading);
        double x0 = towardsA ? a + (b - a) * s0 : b - (b - a) * s0;
        double x1 = towardsA ? a + (b - a) * s1 : b - (b - a) * s1;
        const double mid = 0.5 * (x0 + x1), half = 0.5 * (x1 - x0);
        for (int i = 0; i < kGaussPoints; ++i) {
            nodes.push_back(mid + half * g.x[i]);
            weights.push_back(std::fabs(half) * g.w[i]);
        }
    }
}

void Nodes(const Coordinate& c, int panels, double grading, std::vector<double>& nodes, std::vector<double>& weights) {
    nodes.clear();
    weights.clear();
    if (c.periodic) {
        AddSegment(c.hot, c.hot + kPi, true, panels, grading, nodes, weights);
        AddSegment(c.hot + kPi, c.hot + 2 * kPi, false, panels, grading, nodes, weights);
    } else if (c.hot > c.lo && c.hot < c.hi) {
        AddSegment(c.lo, c.hot, false, panels, grading, nodes, weights);
        AddSegment(c.hot, c.hi, true, panels, grading, nodes, weights);
    } else {
        AddSegment(c.lo, c.hi, c.hot <= c.lo, panels, grading, nodes, weights);
    }
}

struct Prepared {
    std::vector<Body> bodies;          // K bodies that attenuate
    std::vector<std::string> names;    // K + 1: the bodies' materials, then the medium's
    bool vacuum = false;
    BuildupChoice::Kind buildup = BuildupChoice::kAuto;
    std::string namedBuildup;
    std::vector<double> depths;        // ascending, 0 first
};

struct PreparedSource {
    const VolumeSource* source = nullptr;
    size_t lines = 0;
    std::vector<double> emission;  // per line: S * R(E) / (4 pi), per unit of the source's extent below
    std::vector<double> mu;        // [k * lines + e], 1/cm, k over the K bodies then the medium
    std::vector<double> buildup;   // auto: [(k * lines + e) * depths]; named: [e * depths]; none: empty
    double largestBuildup = 1;     // the largest factor in `buildup` (1 without)
};

struct Scratch {
    std::vector<double> chord;     // K
    std::vector<double> byChoice;  // K + 1: rate with build-up by the material whose factor it took
    // Rays' lines left out beyond kNegligibleDepth: the sum of their weights
    // times exp(kNegligibleDepth), an upper bound of what they would add.
    double skipped = 0;
    // The quadrature nodes of the current refinement, per coordinate, and
    // the azimuth's cosines and sines: reused from ray to ray and detector
    // to detector, so that the integration allocates only while they grow.
    std::vector<double> nodes[3], weights[3], cosines, sines;
};

// The depth grid of the build-up tables: uniform in sqrt(depth) from 0 to
// 100 mfp (the fit to 40, Harima's extrapolation beyond), dense near the
// surface where the factor bends most (steps of 0.4 mfp at 100 mfp, 0.25 at
// 40, 0.04 at 1 mfp, 0.004 at 0.01 mfp), and found without a search: the node
// below x is floor(sqrt(x) / step).
constexpr int kDepthNodes = 506;
const double kRootStep = std::sqrt(kBuildupMaxDepthMfp) / (kDepthNodes - 1);

double Interpolate(const std::vector<double>& depths, const double* table, double x) {
    const double u = std::sqrt(x) / kRootStep;
    if (!(u < kDepthNodes - 1)) return table[kDepthNodes - 1];  // deeper than 100 mfp: the factor there
    const size_t lo = static_cast<size_t>(u);
    const double f = (x - depths[lo]) / (depths[lo + 1] - depths[lo]);
    return table[lo] + f * (table[lo + 1] - table[lo]);
}

// One ray from the source point p to the detector d, weighted by w (the
// quadrature weight times the Jacobian over the source's extent). Adds to
// the totals; allocates nothing.
void Ray(const Prepared& g, const PreparedSource& s, Vec3 p, Vec3 d, double w, Scratch& sc, double& total,
         double& uncollided) {
    const Vec3 dir = d - p;
    const double len2 = Dot(dir, dir);
    const double len = std::sqrt(len2);
    const size_t K = g.bodies.size(), E = s.lines;
    double inBodies = 0;
    for (size_t k = 0; k < K; ++k) {
        const double c = SegmentFraction(g.bodies[k], p, dir) * len;
        sc.chord[k] = c;
        inBodies += c;
    }
    const double rest = g.vacuum ? 0.0 : std::max(0.0, len - inBodies);
    const size_t nd = g.depths.size();
    for (size_t e = 0; e < E; ++e) {
        double mfp = s.mu[K * E + e] * rest;
        double largest = mfp;
        size_t choice = K;  // the medium
        for (size_t k = 0; k < K; ++k) {
            const double part = sc.chord[k] > 0 ? s.mu[k * E + e] * sc.chord[k] : 0.0;
            mfp += part;
            if (part > largest) {
                largest = part;
                choice = k;
            }
        }
        if (mfp > kNegligibleDepth) {
            // exp(-mfp) is below every normal number: the line adds nothing
            // a rate can show, and evaluating it would take the maths
            // library's slow underflow path. Its most (with the largest
            // build-up factor) is counted, so the error stays bounded.
            sc.skipped += w * s.emission[e] * s.largestBuildup / len2;
            continue;
        }
        const double u = w * s.emission[e] * std::exp(-mfp) / len2;
        double b = 1;
        if (g.buildup == BuildupChoice::kAuto) {
            if (choice == K && g.vacuum) choice = K + 1;  // nothing on the ray: no build-up
            if (choice <= K) b = Interpolate(g.depths, &s.buildup[(choice * E + e) * nd], mfp);
        } else if (g.buildup == BuildupChoice::kMaterial) {
            b = Interpolate(g.depths, &s.buildup[e * nd], mfp);
            choice = 0;
        } else {
            choice = 0;
        }
        uncollided += u;
        total += u * b;
        if (choice < sc.byChoice.size()) sc.byChoice[choice] += u * b;
    }
}

// The coordinates of a shape and the map from them to a point and the
// Jacobian per unit of the source's extent (so that the weights integrate to 1).
struct ShapeFrame {
    const VolumeSource* s;
    int a, i, j;  // axis and the two across it
    Vec3 Along(double u, double x, double y) const {
        Vec3 q = s->center;
        q[a] += u;
        q[i] += x;
        q[j] += y;
        return q;
    }
};

std::vector<Coordinate> CoordinatesOf(const VolumeSource& s, Vec3 det, int a, int i, int j) {
    const Vec3 r = det - s.center;
    const double across = std::hypot(r[i], r[j]);
    const double phi = std::atan2(r[j], r[i]);
    switch (s.shape) {
        case SourceShape::kPoint: return {};
        case SourceShape::kLine: return {{-0.5 * s.length, 0.5 * s.length, r[a], false}};
        case SourceShape::kDisk: return {{0, s.radius, across, false}, {0, 2 * kPi, phi, true}};
        case SourceShape::kCylinder:
            return {{0, s.radius, across, false}, {0, 2 * kPi, phi, true}, {-0.5 * s.length, 0.5 * s.length, r[a], false}};
        case SourceShape::kBox:
            return {{-0.5 * s.dimensions.x, 0.5 * s.dimensions.x, r.x, false},
                    {-0.5 * s.dimensions.y, 0.5 * s.dimensions.y, r.y, false},
                    {-0.5 * s.dimensions.z, 0.5 * s.dimensions.z, r.z, false}};
        case SourceShape::kSphere: {
            const double dist = Norm(r);
            return {{0, s.radius, dist, false}, {-1, 1, dist > 0 ? r[a] / dist : 0, false}, {0, 2 * kPi, phi, true}};
        }
    }
    return {};
}

// Which coordinate of a shape is the azimuth phi (-1: none).
int AzimuthIndex(SourceShape s) {
    switch (s) {
        case SourceShape::kDisk:
        case SourceShape::kCylinder: return 1;
        case SourceShape::kSphere: return 2;
        default: return -1;
    }
}

// The point of coordinates (c0, c1, c2) and its weight per unit extent;
// cosPhi and sinPhi of the azimuth come precomputed.
Vec3 PointAt(const ShapeFrame& f, const double* c, double cosPhi, double sinPhi, double& jacobian) {
    const VolumeSource& s = *f.s;
    switch (s.shape) {
        case SourceShape::kPoint: jacobian = 1; return s.center;
        case SourceShape::kLine: jacobian = 1 / s.length; return f.Along(c[0], 0, 0);
        case SourceShape::kDisk:
            jacobian = c[0] / (kPi * s.radius * s.radius);
            return f.Along(0, c[0] * cosPhi, c[0] * sinPhi);
        case SourceShape::kCylinder:
            jacobian = c[0] / (kPi * s.radius * s.radius * s.length);
            return f.Along(c[2], c[0] * cosPhi, c[0] * sinPhi);
        case SourceShape::kBox:
            jacobian = 1 / (s.dimensions.x * s.dimensions.y * s.dimensions.z);
            return s.center + Vec3{c[0], c[1], c[2]};
        case SourceShape::kSphere: {
            jacobian = c[0] * c[0] / (4.0 / 3.0 * kPi * s.radius * s.radius * s.radius);
            const double sinT = std::sqrt(std::max(0.0, 1 - c[1] * c[1]));
            return f.Along(c[0] * c[1], c[0] * sinT * cosPhi, c[0] * sinT * sinPhi);
        }
    }
    jacobian = 0;
    return s.center;
}

struct Estimate {
    double total = 0, uncollided = 0;
    long long rays = 0;
};

// What one source needs of one detector for every refinement: its
// coordinates, the grading and the frame.
struct SourceView {
    ShapeFrame frame;
    std::vector<Coordinate> coords;
    double grading = kFarGrading;
    int azimuth = -1;
};

SourceView ViewOf(const VolumeSource& src, Vec3 det) {
    const int a = AxisIndex(src.axis), i = (a + 1) % 3, j = (a + 2) % 3;
    SourceView v{ShapeFrame{&src, a, i, j}, CoordinatesOf(src, det, a, i, j), kFarGrading, AzimuthIndex(src.shape)};
    const double size = std::max({src.length, 2 * src.radius, Norm(src.dimensions)});
    v.grading = Norm(det - src.center) < 2 * size ? kNearGrading : kFarGrading;
    return v;
}

// Rays of the refinement with kPanelSteps[level[k]] panels per segment of coordinate k.
long long RaysAt(const SourceView& v, const int (&level)[3]) {
    long long rays = 1;
    for (size_t k = 0; k < v.coords.size(); ++k) {
        const bool split = v.coords[k].periodic || (v.coords[k].hot > v.coords[k].lo && v.coords[k].hot < v.coords[k].hi);
        rays *= (split ? 2 : 1) * kPanelSteps[level[k]] * kGaussPoints;
    }
    return rays;
}

// The source integrated with kPanelSteps[level[k]] panels per segment of coordinate k.
Estimate Integrate(const Prepared& g, const PreparedSource& s, const SourceView& v, Vec3 det, const int (&level)[3],
                   Scratch& sc) {
    const size_t dims = v.coords.size();
    auto& nodes = sc.nodes;
    auto& weights = sc.weights;
    for (size_t k = 0; k < 3; ++k) {
        if (k < dims) {
            Nodes(v.coords[k], kPanelSteps[level[k]], v.grading, nodes[k], weights[k]);
        } else {
            nodes[k].assign(1, 0.0);
            weights[k].assign(1, 1.0);
        }
    }
    // cos and sin of the azimuth's nodes, once per refinement rather than per ray.
    const int az = v.azimuth;
    sc.cosines.clear();
    sc.sines.clear();
    if (az >= 0) {
        for (double phi : nodes[az]) {
            sc.cosines.push_back(std::cos(phi));
            sc.sines.push_back(std::sin(phi));
        }
    }
    Estimate e;
    double c[3];
    size_t at[3];
    for (size_t x = 0; x < nodes[0].size(); ++x) {
        c[0] = nodes[0][x];
        at[0] = x;
        for (size_t y = 0; y < nodes[1].size(); ++y) {
            c[1] = nodes[1][y];
            at[1] = y;
            for (size_t z = 0; z < nodes[2].size(); ++z) {
                c[2] = nodes[2][z];
                at[2] = z;
                double jac = 0;
                const Vec3 p = az >= 0 ? PointAt(v.frame, c, sc.cosines[at[az]], sc.sines[at[az]], jac)
                                       : PointAt(v.frame, c, 1, 0, jac);
                const double w = weights[0][x] * weights[1][y] * weights[2][z] * jac;
                if (w == 0) continue;
                Ray(g, s, p, det, w, sc, e.total, e.uncollided);
                ++e.rays;
            }
        }
    }
    return e;
}

double RelativeChange(double now, double before) {
    if (now == before) return 0;
    return std::fabs(now - before) / std::max(std::fabs(now), std::fabs(before));
}

double ChangeOf(const Estimate& now, const Estimate& before) {
    return std::max(RelativeChange(now.total, before.total), RelativeChange(now.uncollided, before.uncollided));
}

// One source at one detector, refined one coordinate at a time. Each round
// takes the current estimate and, for every coordinate, the estimate with
// that coordinate's panels one step finer (the others unchanged); the
// changes show which coordinates still need panels, and only those are
// refined. A jump or peak along one coordinate (the edge of a shield seen
// along z, a near detector's 1/r^2 in r) so costs panels in that coordinate
// alone, not in all three. The refinement ends when the changes of all the
// coordinates add up to at most the tolerance: their sum is the error
// reported, and the estimate kept adds every coordinate's change to the
// current one (the errors of a product rule's coordinates add, to first order).
struct SourceResult {
    Estimate kept;
    double change = 1;  // 1 until two estimates could be compared
    bool converged = false;
    long long rays = 0;
};

SourceResult IntegrateSource(const Prepared& g, const PreparedSource& s, Vec3 det, double tolerance, long long rayBudget,
                             Scratch& sc) {
    const SourceView v = ViewOf(*s.source, det);
    const size_t dims = v.coords.size();
    SourceResult r;
    int level[3] = {0, 0, 0};
    Estimate base = Integrate(g, s, v, det, level, sc);
    r.rays += base.rays;
    r.kept = base;
    if (dims == 0) {  // a point: exact
        r.change = 0;
        r.converged = true;
        return r;
    }
    // The last change seen per coordinate; 1 (unknown) until it is probed.
    double lastChange[3] = {1, 1, 1};
    // byChoice adds up the shares of every estimate made: the caller scales
    // them to the rate kept.
    for (;;) {
        Estimate probe[3];
        double change[3] = {0, 0, 0};
        bool refinable[3] = {false, false, false};
        // The budget bounds every ray of the source at this detector: a
        // round is made whole or not at all.
        long long roundRays = 0;
        for (size_t k = 0; k < dims; ++k) {
            if (level[k] + 1 >= kPanelLevels) continue;
            int finer[3] = {level[0], level[1], level[2]};
            ++finer[k];
            roundRays += RaysAt(v, finer);
            refinable[k] = true;
        }
        const bool outOfBudget = r.rays + roundRays > rayBudget;
        for (size_t k = 0; k < dims; ++k) {
            if (!refinable[k]) continue;
            if (outOfBudget) {
                refinable[k] = false;
                continue;
            }
            int finer[3] = {level[0], level[1], level[2]};
            ++finer[k];
            probe[k] = Integrate(g, s, v, det, finer, sc);
            r.rays += probe[k].rays;
            change[k] = ChangeOf(probe[k], base);
            lastChange[k] = change[k];
        }
        bool any = false;
        Estimate combined = base;
        for (size_t k = 0; k < dims; ++k) {
            if (!refinable[k]) continue;
            any = true;
            combined.total += probe[k].total - base.total;
            combined.uncollided += probe[k].uncollided - base.uncollided;
        }
        // The error of a coordinate that cannot be refined any more (at its
        // finest panels) is the last change seen along it.
        r.change = 0;
        for (size_t k = 0; k < dims; ++k) r.change += lastChange[k];
        r.change = std::min(r.change, 1.0);  // 1: unknown
        if (!any) return r;  // out of budget, or every coordinate at its finest
        if (r.change <= tolerance && combined.total >= 0 && combined.uncollided >= 0) {
            r.kept = combined;
            r.converged = true;
            return r;
        }
        // Refine every coordinate whose change is above its share of the
        // tolerance, at least the one that changed most.
        size_t largest = dims;
        for (size_t k = 0; k < dims; ++k) {
            if (refinable[k] && (largest == dims || change[k] > change[largest])) largest = k;
        }
        int stepped = 0;
        for (size_t k = 0; k < dims; ++k) {
            if (refinable[k] && (k == largest || change[k] > tolerance / static_cast<double>(dims))) {
                ++level[k];
                ++stepped;
            }
        }
        if (stepped == 1) {
            base = probe[largest];
        } else {
            if (r.rays + RaysAt(v, level) > rayBudget) return r;
            base = Integrate(g, s, v, det, level, sc);
            r.rays += base.rays;
        }
        r.kept = base;
    }
}

DetectorDose ComputeDetector(const Prepared& g, const std::vector<PreparedSource>& sources, Vec3 det, double tolerance,
                             long long rayBudget, Scratch& sc) {
    DetectorDose out;
    out.at = det;
    std::vector<double> byChoice(sc.byChoice.size(), 0.0);
    double error = 0;
    sc.skipped = 0;
    for (const PreparedSource& s : sources) {
        std::fill(sc.byChoice.begin(), sc.byChoice.end(), 0.0);
        const SourceResult r = IntegrateSource(g, s, det, tolerance, rayBudget, sc);
        out.rays += r.rays;
        out.total += r.kept.total;
        out.uncollided += r.kept.uncollided;
        error += r.change * r.kept.total;
        out.converged = out.converged && r.converged;
        double made = 0;
        for (double b : sc.byChoice) made += b;
        const double scale = made > 0 ? r.kept.total / made : 0.0;
        for (size_t k = 0; k < byChoice.size(); ++k) byChoice[k] += sc.byChoice[k] * scale;
    }
    // What the skipped lines could have added, at most (a normal number times
    // exp(-kNegligibleDepth), itself far below any rate worth showing).
    error += sc.skipped * std::exp(-kNegligibleDepth);
    out.toleranceReached = out.total > 0 ? error / out.total : 0;
    // Whose factors carried most of the rate.
    if (g.buildup == BuildupChoice::kNone) {
        out.buildupMaterial = "none";
    } else if (g.buildup == BuildupChoice::kMaterial) {
        out.buildupMaterial = g.namedBuildup;
    } else {
        // Bodies of one material count together (a concrete drum behind a concrete wall).
        double sum = 0, bestShare = 0;
        std::string best = "none";
        for (size_t k = 0; k < byChoice.size(); ++k) {
            sum += byChoice[k];
            if (k >= g.names.size()) continue;
            double share = 0;
            for (size_t j = 0; j < g.names.size(); ++j) {
                if (g.names[j] == g.names[k]) share += byChoice[j];
            }
            if (share > bestShare) {
                bestShare = share;
                best = g.names[k];
            }
        }
        out.buildupMaterial = best;
        if (sum > 0 && bestShare > 0 && bestShare < 0.995 * sum) {
            out.buildupMaterial += " (" + FormatNumber(100 * bestShare / sum, 3) + " % of the rate)";
        }
    }
    return out;
}

std::vector<double> BuildupColumn(const GpMaterial& gp, double energyEv, const std::vector<double>& depths) {
    std::vector<double> col(depths.size(), 1.0);
    for (size_t k = 0; k < depths.size(); ++k) col[k] = GpBuildup(gp, energyEv, std::min(depths[k], kBuildupMaxDepthMfp));
    return col;
}

}  // namespace

// The k-th detector to compute: in order, or along a stride coprime to n
// near n / golden ratio, which visits every index once and spreads the first
// ones over the whole list.
static size_t DetectorOrder(size_t k, size_t n, size_t stride) {
    // In 128 bits: k * stride overflows 64 bits for lists beyond 4e9.
    return stride == 0 ? k : static_cast<size_t>(static_cast<unsigned __int128>(k) * stride % n);
}

static size_t SpreadStride(size_t n) {
    if (n < 3) return 0;
    size_t s = static_cast<size_t>(static_cast<double>(n) * 0.6180339887498949);
    while (std::gcd(s, n) != 1) ++s;
    return s;
}

VolumeDoseResult VolumeDose(const RadphysLibrary& lib, const VolumeModel& m, int threads, const RunControl& control) {
    CheckModel(m);
    VolumeDoseResult result;
    result.response = m.response;
    result.tolerance = m.tolerance;

    // ---- everything the library gives, on this thread ----
    Prepared g;
    g.vacuum = m.vacuum;
    g.buildup = m.buildup.kind;
    std::vector<const ShieldMaterial*> materials;
    for (const ShieldPiece& s : m.shields) {
        g.bodies.push_back(BodyOf(s));
        materials.push_back(&s.material);
    }
    for (const VolumeSource& s : m.sources) {
        if (s.filled) {
            g.bodies.push_back(BodyOf(s));
            materials.push_back(&s.material);
        }
    }
    materials.push_back(&m.medium);
    std::vector<const GpMaterial*> gp(materials.size(), nullptr);
    for (size_t k = 0; k < materials.size(); ++k) {
        std::string how;
        if (m.buildup.kind == BuildupChoice::kAuto && !(k + 1 == materials.size() && m.vacuum)) {
            gp[k] = &GpParametersFor(lib, *materials[k], &how);
        }
        g.names.push_back(materials[k]->name + (how.rfind("equivalent", 0) == 0 ? ", " + how : ""));
    }
    const GpMaterial* named = nullptr;
    if (m.buildup.kind == BuildupChoice::kMaterial) {
        std::string how;
        named = &GpParametersFor(lib, m.buildupMaterial, &how);
        g.namedBuildup = m.buildupMaterial.name + (how.rfind("equivalent", 0) == 0 ? ", " + how : "");
    }
    if (m.buildup.kind != BuildupChoice::kNone) {
        for (int k = 0; k < kDepthNodes; ++k) g.depths.push_back(std::pow(k * kRootStep, 2));
        g.depths.back() = kBuildupMaxDepthMfp;
    }

    const size_t K = g.bodies.size();
    std::vector<PreparedSource> prepared;
    for (const VolumeSource& s : m.sources) {
        PhotonSource lines;
        try {
            lines = CollectPhotonSource(lib, s.nuclides, s.photons, m.daughters);
        } catch (const InputError& e) {
            throw InputError(s.label + ": " + e.what());
        }
        PreparedSource p;
        p.source = &s;
        p.lines = lines.lines.size();
        const size_t E = p.lines;
        p.mu.assign((K + 1) * E, 0.0);
        for (size_t e = 0; e < E; ++e) {
            const double energy = lines.lines[e].energyEv;
            p.emission.push_back(lines.lines[e].photonsPerSecond * ResponsePerFluence(lib, m.response, energy) / (4 * kPi));
            for (size_t k = 0; k <= K; ++k) {
                if (k == K && m.vacuum) continue;
                const std::optional<double> mu = CoherentFreeAttenuation(lib, *materials[k], energy);
                p.mu[k * E + e] = mu ? *mu * materials[k]->density : kOpaque;
            }
        }
        if (m.buildup.kind == BuildupChoice::kAuto) {
            p.buildup.assign((K + 1) * E * g.depths.size(), 1.0);
            for (size_t k = 0; k <= K; ++k) {
                if (!gp[k]) continue;
                for (size_t e = 0; e < E; ++e) {
                    const std::vector<double> col = BuildupColumn(*gp[k], lines.lines[e].energyEv, g.depths);
                    std::copy(col.begin(), col.end(), p.buildup.begin() + static_cast<std::ptrdiff_t>((k * E + e) * g.depths.size()));
                }
            }
        } else if (named) {
            for (size_t e = 0; e < E; ++e) {
                const std::vector<double> col = BuildupColumn(*named, lines.lines[e].energyEv, g.depths);
                p.buildup.insert(p.buildup.end(), col.begin(), col.end());
            }
        }
        for (double b : p.buildup) p.largestBuildup = std::max(p.largestBuildup, b);
        prepared.push_back(std::move(p));
        result.sources.push_back(std::move(lines));
    }

    // ---- pure arithmetic, shared among threads ----
    const size_t n = m.detectors.size();
    result.detectors.resize(n);
    unsigned want = threads > 0 ? static_cast<unsigned>(threads) : std::max(1u, std::thread::hardware_concurrency());
    want = static_cast<unsigned>(std::min<size_t>(want, n));
    result.threads = static_cast<int>(want);
    std::atomic<size_t> next{0};
    std::exception_ptr failure;
    std::atomic<bool> failed{false};
    std::mutex reporting;
    const size_t stride = control.spreadOrder ? SpreadStride(n) : 0;
    auto work = [&]() {
        try {
            Scratch sc;
            sc.chord.assign(K, 0.0);
            sc.byChoice.assign(K + 2, 0.0);
            for (size_t j = next++; j < n && !failed; j = next++) {
                if (control.stop && control.stop->load()) break;
                const size_t k = DetectorOrder(j, n, stride);
                result.detectors[k] = ComputeDetector(g, prepared, m.detectors[k], m.tolerance, m.rayBudget, sc);
                result.detectors[k].computed = true;
                if (control.detectorDone) {
                    const std::lock_guard<std::mutex> lock(reporting);
                    control.detectorDone(k, result.detectors[k]);
                }
            }
        } catch (...) {
            if (!failed.exchange(true)) failure = std::current_exception();
        }
    };
    if (want <= 1) {
        work();
    } else {
        std::vector<std::thread> pool;
        for (unsigned t = 0; t < want; ++t) pool.emplace_back(work);
        for (std::thread& t : pool) t.join();
    }
    if (failure) std::rethrow_exception(failure);
    for (const DetectorDose& d : result.detectors) result.interrupted = result.interrupted || !d.computed;
    return result;
}

}  // namespace radphys::host
