// Solids aligned with the x, y or z axis and the exact length of a straight
// segment inside each of them: the geometry of volume sources and shields.
//
// Every body is a convex primitive (box, cylinder, sphere), possibly with a
// convex primitive of the same kind removed from inside it (the cavity of a
// shell). A line meets a convex primitive in one interval, so the length of a
// segment inside a body is the length of the segment's overlap with the outer
// interval minus its overlap with the cavity's interval: closed forms, no
// stepping, and a segment that misses, grazes or starts inside a body is
// handled by the same arithmetic. Infinite extents (a slab is a box infinite
// across its axis; a cylinder shell without a length is infinite along it)
// are carried as infinities, which the interval arithmetic takes as they come.
#pragma once

#include <cmath>
#include <string>

namespace radphys::host {

struct Vec3 {
    double x = 0, y = 0, z = 0;
    double operator[](int k) const { return k == 0 ? x : (k == 1 ? y : z); }
    double& operator[](int k) { return k == 0 ? x : (k == 1 ? y : z); }
};
inline Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline Vec3 operator*(double s, Vec3 a) { return {s * a.x, s * a.y, s * a.z}; }
inline double Dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline double Norm(Vec3 a) { return std::sqrt(Dot(a, a)); }

// 0, 1, 2 for x, y, z.
enum class Axis { kX = 0, kY = 1, kZ = 2 };
inline int AxisIndex(Axis a) { return static_cast<int>(a); }
const char* AxisName(Axis a);

// A convex primitive. Box: the half-widths along x, y, z (infinite for a
// slab's two free directions). Cylinder: radius around the axis through
// `center`, half-length along it (infinite for an endless one). Sphere:
// radius about `center`.
struct Primitive {
    enum Kind { kBox, kCylinder, kSphere } kind = kBox;
    Vec3 center;
    Vec3 half;               // box
    Axis axis = Axis::kZ;    // cylinder
    double radius = 0;       // cylinder, sphere
    double halfLength = 0;   // cylinder
};

// The parameter interval [t0, t1] where the line o + t d lies inside the
// primitive (boundary included); empty (t0 > t1) when the line misses it or
// only touches it along a set of no length.
struct Interval {
    double t0 = 1, t1 = 0;
    bool empty() const { return !(t1 > t0); }
};
Interval LineInterval(const Primitive& p, Vec3 o, Vec3 d);

// Whether `q` lies inside the primitive deeper than `margin` (a point on the
// surface, or within `margin` of it, is outside).
bool StrictlyInside(const Primitive& p, Vec3 q, double margin);

// A body: the outer primitive less its cavity (a primitive of the same kind
// inside it, for the shells).
struct Body {
    Primitive outer;
    bool hollow = false;
    Primitive cavity;
};

// Length (in units of |d|, i.e. as a fraction of the segment from o to
// o + d) of the segment t in [0, 1] inside the body.
double SegmentFraction(const Body& b, Vec3 o, Vec3 d);

bool StrictlyInside(const Body& b, Vec3 q, double margin);

// The axis-aligned bounding box of a body (infinite where it is).
struct Bounds {
    Vec3 low, high;
};
Bounds BoundsOf(const Body& b);

// Whether two bodies share a volume. Tested along a lattice of lines parallel
// to the three axes through the common part of their bounding boxes: along
// each line both bodies are intervals, exactly, and a piece common to both
// whose middle lies strictly inside each means an overlap. Bodies that only
// touch (a shield resting on another, a source in a shell's cavity) are not
// overlapping. An overlap thinner than the lattice spacing (1/64 of the
// common box) in two directions at once can pass unnoticed.
bool BodiesOverlap(const Body& a, const Body& b);

}  // namespace radphys::host
