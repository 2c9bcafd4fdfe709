// A shielding model of volume sources, shields of real shape, a medium and
// detector points, as a health physicist describes a drum, a tank or a pipe:
// every shape aligned with the x, y or z axis, lengths in cm.
#pragma once

#include <string>
#include <vector>

#include "photon_source.h"
#include "point_kernel.h"
#include "volume_geometry.h"

namespace radphys::host {

enum class SourceShape { kPoint, kLine, kDisk, kBox, kCylinder, kSphere };
const char* SourceShapeName(SourceShape s);  // "point", "line", ...

// A source: its shape (centre, axis, radius, length or the three full widths
// of a box), optionally filled with a material (then its own body absorbs),
// and what it emits: photon lines (photons per second for the whole source)
// and/or nuclides with their activities (their lines, with the descendants
// in equilibrium unless the model says otherwise). Emission is uniform over
// the shape.
struct VolumeSource {
    SourceShape shape = SourceShape::kPoint;
    Vec3 center;
    Axis axis = Axis::kZ;
    double radius = 0;     // disk, cylinder, sphere
    double length = 0;     // line, cylinder
    Vec3 dimensions;       // box: full widths along x, y, z
    bool filled = false;   // else a void: the medium fills it
    ShieldMaterial material;
    std::vector<NuclideActivity> nuclides;
    std::vector<PhotonLine> photons;
    std::string label;     // names it in messages: "source 2 (line 9)"
};

enum class ShieldShape { kSlab, kCylinderShell, kSphereShell, kBox };
const char* ShieldShapeName(ShieldShape s);  // "slab", "cylinder-shell", ...

// A shield. Slab: between the planes `from` and `to` across `axis`.
// Cylinder shell: between two radii around the axis through `center`,
// endless unless `length` is positive. Sphere shell: between two radii about
// `center`. Box: a solid block of the three full widths about `center`.
struct ShieldPiece {
    ShieldShape shape = ShieldShape::kSlab;
    Axis axis = Axis::kX;
    double from = 0, to = 0;
    Vec3 center;
    double innerRadius = 0, outerRadius = 0;
    double length = 0;  // 0: endless
    Vec3 dimensions;
    ShieldMaterial material;
    std::string label;
};

// Most rays spent on one source for one detector before giving up on the
// tolerance: the default and the ceiling of a model's ray budget.
inline constexpr long long kMaxRaysPerSource = 1LL << 23;

// How far from the origin a model's coordinates and faces may lie, in cm
// (10 000 km). A double keeps 1e9 cm to 1.2e-7 cm (about a nanometre), so a
// face, a chord or a detector's distance is exact to well under a micrometre
// however the geometry is written; at 1e17 cm a 20 cm lead slab face would
// already be lost in rounding. Sizes are bounded by twice this reach.
inline constexpr double kMaxModelCoordinateCm = 1e9;

// A detector this close to a body's surface, or to a point, line or disk
// source, counts as on it (cm): absolute, so that a huge body does not widen
// its own surface. Ten times the rounding of a face at the largest reach.
inline constexpr double kSurfaceMarginCm = 1e-6;

// The relative tolerance of the volume integration unless a model asks for another.
inline constexpr double kDefaultVolumeTolerance = 0.005;

struct VolumeModel {
    std::vector<VolumeSource> sources;
    std::vector<ShieldPiece> shields;
    bool vacuum = false;
    ShieldMaterial medium;  // air at its nominal density unless changed
    BuildupChoice buildup;  // automatic (the rule of buildup_choice.h), none or a material
    ShieldMaterial buildupMaterial;  // for kMaterial
    Response response = kDefaultResponse;
    std::vector<Vec3> detectors;
    std::vector<std::string> detectorLabels;  // for messages, parallel to detectors (may be empty)
    double tolerance = kDefaultVolumeTolerance;
    // Most rays one source may spend on one detector before the refinement
    // stops short of the tolerance (the detector then reports converged =
    // false). The model file may lower it ("ray-budget"), never raise it
    // above kMaxRaysPerSource.
    long long rayBudget = kMaxRaysPerSource;
    bool daughters = true;
    // Points of a detector grid that fell inside a source or a shield (or on
    // a thin source) and were left out of the map.
    size_t gridPointsLeftOut = 0;
    // The axes of a detector grid (each one value or more), empty when the
    // detectors are a list: a map keeps its rows and columns even where
    // every point of one fell inside a body.
    std::vector<double> gridX, gridY, gridZ;
};

// The bodies of the geometry.
Body BodyOf(const VolumeSource& s);  // meaningful for disk, box, cylinder, sphere
Body BodyOf(const ShieldPiece& s);

// Checks sizes (positive, finite; a shell's inner radius below its outer),
// refuses overlapping shields and sources (naming both), detectors inside a
// shield or a filled source (a detector on a surface is outside) and a
// detector on a point, line or disk source, where the dose rate is
// infinite. Throws InputError with the labels of what is wrong.
void CheckModel(const VolumeModel& m);

// Why a detector at `q` cannot be computed (" lies inside shield 2 (...)"),
// or empty when it can.
std::string DetectorProblem(const VolumeModel& m, Vec3 q);

}  // namespace radphys::host
