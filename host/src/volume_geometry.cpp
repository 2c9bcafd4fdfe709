#include "volume_geometry.h"

#include <algorithm>
#include <limits>
#include <optional>

namespace radphys::host {

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

// Clips `t` to the interval where the coordinate o + t d along one axis lies
// within [low, high].
void ClipAxis(double o, double d, double low, double high, Interval& t) {
    if (d == 0) {
        if (o < low || o > high) t = Interval{};
        return;
    }
    double a = (low - o) / d, b = (high - o) / d;
    if (a > b) std::swap(a, b);
    t.t0 = std::max(t.t0, a);
    t.t1 = std::min(t.t1, b);
}

// Roots of A t^2 + 2 B t + C = 0 (A > 0) as an interval, empty when the
// discriminant is not positive. The form that loses no digits when B is large.
Interval QuadraticInterval(double A, double B, double C) {
    const double disc = B * B - A * C;
    if (!(disc > 0)) return Interval{};
    const double q = -(B + std::copysign(std::sqrt(disc), B));
    if (q == 0) return Interval{};
    double t0 = q / A, t1 = C / q;
    if (t0 > t1) std::swap(t0, t1);
    return {t0, t1};
}

// Up to two pieces of the line inside a body (the outer interval less the cavity's).
int Pieces(const Body& b, Vec3 o, Vec3 d, Interval out[2]) {
    const Interval whole = LineInterval(b.outer, o, d);
    if (whole.empty()) return 0;
    if (!b.hollow) {
        out[0] = whole;
        return 1;
    }
    const Interval hole = LineInterval(b.cavity, o, d);
    if (hole.empty() || hole.t1 <= whole.t0 || hole.t0 >= whole.t1) {
        out[0] = whole;
        return 1;
    }
    int n = 0;
    if (hole.t0 > whole.t0) out[n++] = {whole.t0, hole.t0};
    if (hole.t1 < whole.t1) out[n++] = {hole.t1, whole.t1};
    return n;
}

}  // namespace

const char* AxisName(Axis a) {
    switch (a) {
        case Axis::kX: return "x";
        case Axis::kY: return "y";
        case Axis::kZ: return "z";
    }
    return "?";
}

Interval LineInterval(const Primitive& p, Vec3 o, Vec3 d) {
    Interval t{-kInf, kInf};
    switch (p.kind) {
        case Primitive::kBox:
            for (int k = 0; k < 3 && !t.empty(); ++k) {
                ClipAxis(o[k], d[k], p.center[k] - p.half[k], p.center[k] + p.half[k], t);
            }
            return t;
        case Primitive::kCylinder: {
            const int a = AxisIndex(p.axis), i = (a + 1) % 3, j = (a + 2) % 3;
            const double ox = o[i] - p.center[i], oy = o[j] - p.center[j];
            const double A = d[i] * d[i] + d[j] * d[j];
            if (A == 0) {
                if (!(ox * ox + oy * oy < p.radius * p.radius)) return Interval{};
            } else {
                t = QuadraticInterval(A, ox * d[i] + oy * d[j], ox * ox + oy * oy - p.radius * p.radius);
                if (t.empty()) return t;
            }
            ClipAxis(o[a], d[a], p.center[a] - p.halfLength, p.center[a] + p.halfLength, t);
            return t;
        }
        case Primitive::kSphere: {
            const Vec3 oc = o - p.center;
            const double A = Dot(d, d);
            if (A == 0) return Interval{};
            return QuadraticInterval(A, Dot(oc, d), Dot(oc, oc) - p.radius * p.radius);
        }
    }
    return Interval{};
}

bool StrictlyInside(const Primitive& p, Vec3 q, double margin) {
    switch (p.kind) {
        case Primitive::kBox:
            for (int k = 0; k < 3; ++k) {
                if (!(std::fabs(q[k] - p.center[k]) < p.half[k] - margin)) return false;
            }
            return true;
        case Primitive::kCylinder: {
            const int a = AxisIndex(p.axis), i = (a + 1) % 3, j = (a + 2) % 3;
            const double x = q[i] - p.center[i], y = q[j] - p.center[j];
            return std::sqrt(x * x + y * y) < p.radius - margin &&
                   std::fabs(q[a] - p.center[a]) < p.halfLength - margin;
        }
        case Primitive::kSphere:
            return Norm(q - p.center) < p.radius - margin;
    }
    return false;
}

bool StrictlyInside(const Body& b, Vec3 q, double margin) {
    if (!StrictlyInside(b.outer, q, margin)) return false;
    // In the cavity, or within `margin` of its wall, is not inside the body.
    return !(b.hollow && StrictlyInside(b.cavity, q, -margin));
}

double SegmentFraction(const Body& b, Vec3 o, Vec3 d) {
    auto clipped = [](Interval t) {
        const double lo = std::max(t.t0, 0.0), hi = std::min(t.t1, 1.0);
        return hi > lo ? hi - lo : 0.0;
    };
    const Interval whole = LineInterval(b.outer, o, d);
    if (whole.empty()) return 0;
    double f = clipped(whole);
    if (b.hollow && f > 0) {
        const Interval hole = LineInterval(b.cavity, o, d);
        if (!hole.empty()) f -= clipped(hole);
    }
    return f > 0 ? f : 0.0;
}

Bounds BoundsOf(const Body& b) {
    const Primitive& p = b.outer;
    Vec3 half;
    switch (p.kind) {
        case Primitive::kBox: half = p.half; break;
        case Primitive::kCylinder:
            half = {p.radius, p.radius, p.radius};
            half[AxisIndex(p.axis)] = p.halfLength;
            break;
        case Primitive::kSphere: half = {p.radius, p.radius, p.radius}; break;
    }
    return {p.center - half, p.center + half};
}

namespace {

// A rectangle in the (distance from the axis, position along it) half-plane.
struct AxialRect {
    double r0, r1, a0, a1;
};

// The cross-section of a cylinder body about its own axis: the outer
// rectangle less the cavity's, as up to three rectangles (the ring over the
// whole length, the parts below and above the cavity). Returns their count.
int CrossSection(const Body& b, AxialRect out[3]) {
    const Primitive& o = b.outer;
    const int axis = AxisIndex(o.axis);
    const AxialRect whole{0.0, o.radius, o.center[axis] - o.halfLength, o.center[axis] + o.halfLength};
    if (!b.hollow) {
        out[0] = whole;
        return 1;
    }
    const Primitive& c = b.cavity;
    const double rc = std::min(c.radius, whole.r1);
    const double c0 = std::max(c.center[axis] - c.halfLength, whole.a0);
    const double c1 = std::min(c.center[axis] + c.halfLength, whole.a1);
    if (!(rc > 0) || !(c1 > c0)) {
        out[0] = whole;
        return 1;
    }
    int n = 0;
    if (whole.r1 > rc) out[n++] = {rc, whole.r1, whole.a0, whole.a1};
    if (c0 > whole.a0) out[n++] = {0.0, rc, whole.a0, c0};
    if (whole.a1 > c1) out[n++] = {0.0, rc, c1, whole.a1};
    return n;
}

bool OnOneAxis(const Primitive& p, const Primitive& q) {
    if (p.kind != Primitive::kCylinder || q.kind != Primitive::kCylinder || p.axis != q.axis) return false;
    const int axis = AxisIndex(p.axis), i = (axis + 1) % 3, j = (axis + 2) % 3;
    return p.center[i] == q.center[i] && p.center[j] == q.center[j];
}

// Two cylinders, shells or pipes on one axis (a tank and its wall, a drum
// in a sleeve): they are solids of revolution about the same line, so they
// share a volume exactly when their cross-sections share an area. Exact,
// where the lattice of lines below could miss a thin overlap; nullopt when
// the bodies are not of this kind.
std::optional<bool> CoaxialOverlap(const Body& a, const Body& b, double margin) {
    if (!OnOneAxis(a.outer, b.outer) || (a.hollow && !OnOneAxis(a.outer, a.cavity)) ||
        (b.hollow && !OnOneAxis(b.outer, b.cavity)))
        return std::nullopt;
    AxialRect pa[3], pb[3];
    const int na = CrossSection(a, pa), nb = CrossSection(b, pb);
    for (int x = 0; x < na; ++x) {
        for (int y = 0; y < nb; ++y) {
            const double dr = std::min(pa[x].r1, pb[y].r1) - std::max(pa[x].r0, pb[y].r0);
            const double da = std::min(pa[x].a1, pb[y].a1) - std::max(pa[x].a0, pb[y].a0);
            if (dr > 2 * margin && da > 2 * margin) return true;
        }
    }
    return false;
}

}  // namespace

bool BodiesOverlap(const Body& a, const Body& b) {
    // Where an infinite body's extent is cut for the lattice: far beyond any
    // room a model describes.
    constexpr double kFar = 1e7;  // cm
    constexpr int kLines = 64;
    const Bounds ba = BoundsOf(a), bb = BoundsOf(b);
    Bounds common;
    for (int k = 0; k < 3; ++k) {
        common.low[k] = std::max({ba.low[k], bb.low[k], -kFar});
        common.high[k] = std::min({ba.high[k], bb.high[k], kFar});
        if (!(common.high[k] > common.low[k])) return false;
    }
    double span = 0;
    for (int k = 0; k < 3; ++k) span = std::max(span, common.high[k] - common.low[k]);
    const double margin = 1e-9 * (1.0 + span);
    if (const std::optional<bool> coaxial = CoaxialOverlap(a, b, margin)) return *coaxial;
    for (int axis = 0; axis < 3; ++axis) {
        const int i = (axis + 1) % 3, j = (axis + 2) % 3;
        Vec3 d;
        d[axis] = 1.0;
        for (int u = 0; u < kLines; ++u) {
            for (int v = 0; v < kLines; ++v) {
                Vec3 o;
                o[axis] = 0.0;
                o[i] = common.low[i] + (common.high[i] - common.low[i]) * (u + 0.5) / kLines;
                o[j] = common.low[j] + (common.high[j] - common.low[j]) * (v + 0.5) / kLines;
                Interval pa[2], pb[2];
                const int na = Pieces(a, o, d, pa), nb = Pieces(b, o, d, pb);
                for (int x = 0; x < na; ++x) {
                    for (int y = 0; y < nb; ++y) {
                        double lo = std::max(pa[x].t0, pb[y].t0), hi = std::min(pa[x].t1, pb[y].t1);
                        lo = std::max(lo, common.low[axis]);
                        hi = std::min(hi, common.high[axis]);
                        if (!(hi - lo > 2 * margin)) continue;
                        Vec3 mid = o;
                        mid[axis] = 0.5 * (lo + hi);
                        if (StrictlyInside(a, mid, margin) && StrictlyInside(b, mid, margin)) return true;
                    }
                }
            }
        }
    }
    return false;
}

}  // namespace radphys::host
