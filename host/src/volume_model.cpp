/*
 * Checks a volume model before any dose is computed and turns its sources and shields into
 * geometric bodies. CheckModel requires at least one source and detector and a tolerance in (0,
 * 1), validates each shape's center and sizes, then tests every pair of bodies for overlap and
 * finally every detector's position; it throws InputError at the first problem. BodyOf maps a
 * source or shield to a Body (slabs become boxes endless across two axes, shells become hollow
 * bodies). DetectorProblem is shared by CheckModel and returns an empty string or a message to
 * append to the detector's label.
 */
#include "volume_model.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "host_error.h"
#include "units.h"

namespace radphys::host {

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

// NaN fails v > 0 and infinity fails isfinite, so both are rejected.
bool Positive(double v) { return v > 0 && std::isfinite(v); }

void RequirePositive(double v, const std::string& label, const char* what) {
    if (!Positive(v)) {
        throw InputError(label + ": the " + std::string(what) + " must be a positive number of cm (got " +
                         FormatNumber(v) + ")");
    }
}

// Declared ahead because RequireSize calls it before its definition below.
void RequireWithinReach(double v, double reach, const std::string& label, const char* what);

void RequireSize(double v, const std::string& label, const char* what) {
    RequirePositive(v, label, what);
    // A size may reach twice the coordinate limit, the span from one extreme to the other.
    RequireWithinReach(v, 2 * kMaxModelCoordinateCm, label, what);
}

void RequireFinite(Vec3 v, const std::string& label, const char* what) {
    if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z)) {
        throw InputError(label + ": the " + std::string(what) + " must be three finite numbers (cm)");
    }
    // Runs only after all three components are known finite, so fabs is compared against real
    // numbers.
    for (int a = 0; a < 3; ++a) {
        if (std::fabs(v[a]) > kMaxModelCoordinateCm) {
            throw InputError(label + ": the " + std::string(what) + " (" + FormatNumber(v[a]) +
                             " cm) lies beyond the 1e9 cm from the origin that a model may reach (double "
                             "precision would lose faces and distances to rounding)");
        }
    }
}

// A face, an end or a size: within the reach of the model's coordinates.
void RequireWithinReach(double v, double reach, const std::string& label, const char* what) {
    // fabs bounds negative faces too; callers check finiteness first, since a NaN would not exceed
    // the reach.
    if (std::fabs(v) > reach) {
        throw InputError(label + ": the " + std::string(what) + " (" + FormatNumber(v) + " cm) is beyond " +
                         FormatNumber(reach) + " cm, the reach of a model (double precision would lose faces "
                         "and distances to rounding)");
    }
}

Primitive Cylinder(Vec3 center, Axis axis, double radius, double halfLength) {
    Primitive p;
    p.kind = Primitive::kCylinder;
    p.center = center;
    p.axis = axis;
    p.radius = radius;
    p.halfLength = halfLength;
    return p;
}

Primitive Sphere(Vec3 center, double radius) {
    Primitive p;
    p.kind = Primitive::kSphere;
    p.center = center;
    p.radius = radius;
    return p;
}

Primitive Box(Vec3 center, Vec3 fullWidths) {
    Primitive p;
    p.kind = Primitive::kBox;
    p.center = center;
    // The primitive keeps half widths: widths {10, 4, 2} give half {5, 2, 1}.
    p.half = 0.5 * fullWidths;
    return p;
}

// Point, line and disk sources have no volume, so they never join the overlap check.
bool IsVolume(SourceShape s) { return s == SourceShape::kBox || s == SourceShape::kCylinder || s == SourceShape::kSphere; }

// The distance from a detector to a point, line or disk source (0: on it).
double DistanceToThinSource(const VolumeSource& s, Vec3 q) {
    const Vec3 r = q - s.center;
    const int a = AxisIndex(s.axis);
    switch (s.shape) {
        case SourceShape::kPoint: return Norm(r);
        case SourceShape::kLine: {
            // Positive only beyond an end: with length 10 and r = (3, 0, 7) along z, along = 2,
            // perp = 3 and the distance is sqrt(13).
            const double along = std::fabs(r[a]) - 0.5 * s.length;
            Vec3 perp = r;
            perp[a] = 0;
            return std::hypot(Norm(perp), std::max(0.0, along));
        }
        case SourceShape::kDisk: {
            Vec3 perp = r;
            perp[a] = 0;
            // The axial offset combined with how far the radial distance exceeds the radius; zero
            // on the disk itself.
            return std::hypot(r[a], std::max(0.0, Norm(perp) - s.radius));
        }
        // Volume shapes give infinity, so they never count as on a thin source; DetectorProblem
        // tests them as bodies instead.
        default: return kInf;
    }
}

struct NamedBody {
    Body body;
    std::string label;
};

}  // namespace

const char* SourceShapeName(SourceShape s) {
    switch (s) {
        case SourceShape::kPoint: return "point";
        case SourceShape::kLine: return "line";
        case SourceShape::kDisk: return "disk";
        case SourceShape::kBox: return "box";
        case SourceShape::kCylinder: return "cylinder";
        case SourceShape::kSphere: return "sphere";
    }
    return "?";
}

const char* ShieldShapeName(ShieldShape s) {
    switch (s) {
        case ShieldShape::kSlab: return "slab";
        case ShieldShape::kCylinderShell: return "cylinder-shell";
        case ShieldShape::kSphereShell: return "sphere-shell";
        case ShieldShape::kBox: return "box";
    }
    return "?";
}

Body BodyOf(const VolumeSource& s) {
    Body b;
    switch (s.shape) {
        case SourceShape::kBox: b.outer = Box(s.center, s.dimensions); break;
        case SourceShape::kCylinder: b.outer = Cylinder(s.center, s.axis, s.radius, 0.5 * s.length); break;
        case SourceShape::kSphere: b.outer = Sphere(s.center, s.radius); break;
        // A disk is a cylinder of zero length; CheckModel and DetectorProblem build bodies only
        // for volume shapes, so these thin forms are not used there.
        case SourceShape::kDisk: b.outer = Cylinder(s.center, s.axis, s.radius, 0); break;
        case SourceShape::kPoint:
        case SourceShape::kLine: b.outer = Sphere(s.center, 0); break;
    }
    return b;
}

Body BodyOf(const ShieldPiece& s) {
    Body b;
    switch (s.shape) {
        case ShieldShape::kSlab: {
            // A slab is finite along its axis only: from 2, to 5 gives center 3.5 and width 3
            // there, with infinite widths and center 0 on the other two axes.
            Vec3 center, widths{kInf, kInf, kInf};
            center[AxisIndex(s.axis)] = 0.5 * (s.from + s.to);
            widths[AxisIndex(s.axis)] = s.to - s.from;
            b.outer = Box(center, widths);
            break;
        }
        case ShieldShape::kBox: b.outer = Box(s.center, s.dimensions); break;
        case ShieldShape::kCylinderShell: {
            // A length of 0 means an endless shell, so both cylinders get an infinite half length.
            const double half = s.length > 0 ? 0.5 * s.length : kInf;
            b.outer = Cylinder(s.center, s.axis, s.outerRadius, half);
            b.hollow = true;
            // The cavity shares the outer cylinder's center and axis, so the pair qualifies for
            // the exact coaxial overlap test.
            b.cavity = Cylinder(s.center, s.axis, s.innerRadius, half);
            break;
        }
        case ShieldShape::kSphereShell:
            b.outer = Sphere(s.center, s.outerRadius);
            b.hollow = true;
            // An inner radius of 0 leaves a zero-radius cavity.
            b.cavity = Sphere(s.center, s.innerRadius);
            break;
    }
    return b;
}

void CheckModel(const VolumeModel& m) {
    if (m.sources.empty()) throw InputError("the model has no source");
    if (m.detectors.empty()) {
        // gridPointsLeftOut tells an emptied detector grid from a model that gave no detector.
        throw InputError(m.gridPointsLeftOut > 0 ? "every point of the detector grid lies inside a source or a shield"
                                                 : "the model has no detector");
    }
    // Written negated so a NaN tolerance is rejected too.
    if (!(m.tolerance > 0 && m.tolerance < 1)) throw InputError("the tolerance must lie between 0 and 1 (0.005 is 0.5 %)");
    std::vector<NamedBody> bodies;
    for (const VolumeSource& s : m.sources) {
        RequireFinite(s.center, s.label, "center");
        switch (s.shape) {
            case SourceShape::kPoint: break;
            case SourceShape::kLine: RequireSize(s.length, s.label, "length"); break;
            case SourceShape::kDisk: RequireSize(s.radius, s.label, "radius"); break;
            case SourceShape::kBox:
                RequireSize(s.dimensions.x, s.label, "width along x");
                RequireSize(s.dimensions.y, s.label, "width along y");
                RequireSize(s.dimensions.z, s.label, "width along z");
                break;
            case SourceShape::kCylinder:
                RequireSize(s.radius, s.label, "radius");
                RequireSize(s.length, s.label, "length");
                break;
            case SourceShape::kSphere: RequireSize(s.radius, s.label, "radius"); break;
        }
        // Only a box, cylinder or sphere source can be filled with material.
        if (s.filled && !IsVolume(s.shape)) {
            throw InputError(s.label + ": a " + std::string(SourceShapeName(s.shape)) +
                             " source has no volume to fill with a material");
        }
        if (s.nuclides.empty() && s.photons.empty()) throw InputError(s.label + ": the source emits nothing (give photons or nuclides)");
        // Thin sources stay out of the body list; against detectors they are checked only by
        // distance.
        if (IsVolume(s.shape)) bodies.push_back({BodyOf(s), s.label});
    }
    for (const ShieldPiece& s : m.shields) {
        switch (s.shape) {
            case ShieldShape::kSlab:
                // Negated comparisons reject NaN, and from == to is refused as a slab of no
                // thickness.
                if (!std::isfinite(s.from) || !std::isfinite(s.to) || !(s.to > s.from)) {
                    throw InputError(s.label + ": a slab needs from < to (cm; got from " + FormatNumber(s.from) +
                                     ", to " + FormatNumber(s.to) + ")");
                }
                RequireWithinReach(s.from, kMaxModelCoordinateCm, s.label, "face 'from'");
                RequireWithinReach(s.to, kMaxModelCoordinateCm, s.label, "face 'to'");
                break;
            case ShieldShape::kBox:
                RequireFinite(s.center, s.label, "center");
                RequireSize(s.dimensions.x, s.label, "width along x");
                RequireSize(s.dimensions.y, s.label, "width along y");
                RequireSize(s.dimensions.z, s.label, "width along z");
                break;
            case ShieldShape::kCylinderShell:
            case ShieldShape::kSphereShell:
                RequireFinite(s.center, s.label, "center");
                RequireSize(s.outerRadius, s.label, "outer radius");
                if (!(s.innerRadius >= 0 && s.innerRadius < s.outerRadius)) {
                    throw InputError(s.label + ": the inner radius must be 0 or more and below the outer radius (got " +
                                     FormatNumber(s.innerRadius) + " and " + FormatNumber(s.outerRadius) + " cm)");
                }
                // Zero passes here and means endless; negative, NaN and infinite lengths are
                // refused.
                if (s.shape == ShieldShape::kCylinderShell && (!(s.length >= 0) || !std::isfinite(s.length))) {
                    throw InputError(s.label + ": the length must be a positive number of cm (or left out: endless)");
                }
                RequireWithinReach(s.length, 2 * kMaxModelCoordinateCm, s.label, "length");
                break;
        }
        // Every shield, unlike thin sources, becomes a body for the overlap check.
        bodies.push_back({BodyOf(s), s.label});
    }
    // Each unordered pair is tested once, sources before shields in list order; the first
    // overlapping pair is reported.
    for (size_t i = 0; i < bodies.size(); ++i) {
        for (size_t j = i + 1; j < bodies.size(); ++j) {
            if (BodiesOverlap(bodies[i].body, bodies[j].body)) {
                throw InputError(bodies[i].label + " and " + bodies[j].label +
                                 " overlap: a volume can hold one material only");
            }
        }
    }
    for (size_t k = 0; k < m.detectors.size(); ++k) {
        // Unlabelled detectors are named 1-based, so the first is "detector 1".
        const std::string label = k < m.detectorLabels.size() ? m.detectorLabels[k] : "detector " + std::to_string(k + 1);
        RequireFinite(m.detectors[k], label, "position");
        const std::string problem = DetectorProblem(m, m.detectors[k]);
        // The problem text begins with a space so it reads on directly after the label.
        if (!problem.empty()) throw InputError(label + problem);
    }
}

std::string DetectorProblem(const VolumeModel& m, Vec3 q) {
    auto inside = [&](const Body& body, const std::string& label) -> std::string {
        // The margin makes a point on or within kSurfaceMarginCm of a surface count as outside,
        // not inside.
        if (StrictlyInside(body, q, kSurfaceMarginCm)) {
            return " lies inside " + label +
                   " (a detector must be outside every source and shield; on a surface counts as outside)";
        }
        return "";
    };
    for (const VolumeSource& s : m.sources) {
        if (IsVolume(s.shape)) {
            const std::string p = inside(BodyOf(s), s.label);
            if (!p.empty()) return p;
            continue;
        }
        // A detector within the margin of a point, line or disk source is treated as lying on it,
        // where the dose rate has no finite value.
        if (DistanceToThinSource(s, q) <= kSurfaceMarginCm) {
            return " lies on " + s.label + " (a " + std::string(SourceShapeName(s.shape)) +
                   " source): the dose rate there is infinite";
        }
    }
    for (const ShieldPiece& s : m.shields) {
        const std::string p = inside(BodyOf(s), s.label);
        if (!p.empty()) return p;
    }
    // Sources are checked before shields, so the first problem in that order is the one returned.
    return "";
}

}  // namespace radphys::host
