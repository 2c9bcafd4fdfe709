#include "volume_dose.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <exception>
#include <map>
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
};

struct Scratch {
    std::vector<double> chord;     // K
    std::vector<double> byChoice;  // K + 1: rate with build-up by the material whose factor it took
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

// The source integrated with `panels` panels per segment of each coordinate.
Estimate Integrate(const Prepared& g, const PreparedSource& s, Vec3 det, int panels, Scratch& sc,
                   std::vector<double> (&nodes)[3], std::vector<double> (&weights)[3]) {
    const int a = AxisIndex(s.source->axis), i = (a + 1) % 3, j = (a + 2) % 3;
    const ShapeFrame frame{s.source, a, i, j};
    const std::vector<Coordinate> coords = CoordinatesOf(*s.source, det, a, i, j);
    const size_t dims = coords.size();
    const VolumeSource& src = *s.source;
    const double size = std::max({src.length, 2 * src.radius, Norm(src.dimensions)});
    const double grading = Norm(det - src.center) < 2 * size ? kNearGrading : kFarGrading;
    for (size_t k = 0; k < 3; ++k) {
        if (k < dims) {
            Nodes(coords[k], panels, grading, nodes[k], weights[k]);
        } else {
            nodes[k].assign(1, 0.0);
            weights[k].assign(1, 1.0);
        }
    }
    // cos and sin of the azimuth's nodes, once per refinement rather than per ray.
    const int az = AzimuthIndex(src.shape);
    std::vector<double> cosines, sines;
    if (az >= 0) {
        for (double phi : nodes[az]) {
            cosines.push_back(std::cos(phi));
            sines.push_back(std::sin(phi));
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
                const Vec3 p = az >= 0 ? PointAt(frame, c, cosines[at[az]], sines[at[az]], jac) : PointAt(frame, c, 1, 0, jac);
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

DetectorDose ComputeDetector(const Prepared& g, const std::vector<PreparedSource>& sources, Vec3 det, double tolerance,
                             long long rayBudget, Scratch& sc) {
    std::vector<double> nodes[3], weights[3];
    DetectorDose out;
    out.at = det;
    std::vector<double> byChoice(sc.byChoice.size(), 0.0);
    double error = 0;
    for (const PreparedSource& s : sources) {
        std::fill(sc.byChoice.begin(), sc.byChoice.end(), 0.0);
        Estimate before;
        bool first = true;
        // 1 until two estimates can be compared: a budget that stops the
        // refinement after its first estimate leaves the error unknown.
        double change = 1;
        bool converged = false;
        for (int panels : kPanelSteps) {
            std::fill(sc.byChoice.begin(), sc.byChoice.end(), 0.0);
            const Estimate now = Integrate(g, s, det, panels, sc, nodes, weights);
            out.rays += now.rays;
            if (s.source->shape == SourceShape::kPoint) {
                before = now;
                converged = true;
                change = 0;
                break;
            }
            if (!first) {
                change = std::max(RelativeChange(now.total, before.total), RelativeChange(now.uncollided, before.uncollided));
                before = now;
                if (change <= tolerance) {
                    converged = true;
                    break;
                }
            } else {
                before = now;
            }
            first = false;
            if (now.rays * 8 > rayBudget) break;  // the next step would exceed the budget
        }
        out.total += before.total;
        out.uncollided += before.uncollided;
        error += change * before.total;
        out.converged = out.converged && converged;
        for (size_t k = 0; k < byChoice.size(); ++k) byChoice[k] += sc.byChoice[k];
    }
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

VolumeDoseResult VolumeDose(const RadphysLibrary& lib, const VolumeModel& m, int threads) {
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
    auto work = [&]() {
        try {
            Scratch sc;
            sc.chord.assign(K, 0.0);
            sc.byChoice.assign(K + 2, 0.0);
            for (size_t k = next++; k < n && !failed; k = next++) {
                result.detectors[k] = ComputeDetector(g, prepared, m.detectors[k], m.tolerance, m.rayBudget, sc);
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
    return result;
}

}  // namespace radphys::host
