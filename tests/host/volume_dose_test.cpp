// Volume sources and shields of real shape against closed forms: a disk seen
// on its axis, a line seen from its middle, a sphere's self-absorption, a
// point source inside each shield shape (one ray, the slab formula), a
// detector on a sphere's surface, and the exact chords of the ray tracer.
#include <gtest/gtest.h>

#include <cmath>

#include "buildup_gp.h"
#include "host_error.h"
#include "host_library_fixture.h"
#include "point_kernel.h"
#include "volume_dose.h"

namespace {

using namespace radphys::host;

constexpr double kPi = 3.14159265358979323846;
// At 1 MeV: mu/rho of water and iron without coherent scattering (the
// standard's table; NIST with it: 0.07072, 0.05995).
constexpr double kWaterMu = 0.07062, kIronMu = 0.05957;
constexpr double kPhotons = 1e9;
// Sv/h per photon/cm2/s of 1 MeV in the default response, H*(10): ICRP 74
// tabulates 5.20 pSv cm2 at 1 MeV; 3600 s/h.
const double kH10PerFluence = 5.20e-12 * 3600;

double PointRate(double distanceCm) { return kPhotons * kH10PerFluence / (4 * kPi * distanceCm * distanceCm); }

VolumeSource OneMeV(SourceShape shape) {
    VolumeSource s;
    s.shape = shape;
    s.photons = {{1e6, kPhotons}};
    s.label = "source";
    return s;
}

VolumeModel Vacuum(const VolumeSource& s, Vec3 detector, double tolerance = 1e-4) {
    VolumeModel m;
    m.sources = {s};
    m.vacuum = true;
    m.buildup = {BuildupChoice::kNone, 0};
    m.detectors = {detector};
    m.tolerance = tolerance;
    return m;
}

TEST(VolumeDose, DiskOnAxisAndLineFromItsMiddleMatchClosedForms) {
    const RadphysLibrary& lib = TestLibrary();
    for (double h : {10.0, 50.0, 300.0}) {
        VolumeSource disk = OneMeV(SourceShape::kDisk);
        disk.radius = 100;
        disk.axis = Axis::kZ;
        const double R2 = disk.radius * disk.radius;
        const DetectorDose d = VolumeDose(lib, Vacuum(disk, {0, 0, h})).detectors[0];
        EXPECT_NEAR(d.total / PointRate(h), h * h / R2 * std::log(1 + R2 / (h * h)), 2e-4) << "disk, h = " << h;
        EXPECT_LE(d.toleranceReached, 1e-4);

        VolumeSource line = OneMeV(SourceShape::kLine);
        line.length = 300;
        line.axis = Axis::kX;
        const DetectorDose l = VolumeDose(lib, Vacuum(line, {0, h, 0})).detectors[0];
        EXPECT_NEAR(l.total / PointRate(h), 2 * h / line.length * std::atan(line.length / (2 * h)), 2e-4)
            << "line, h = " << h;
    }
}

// E1 by its power series (ample for the arguments below 5 used here).
double E1(double x) {
    constexpr double kEuler = 0.57721566490153286;
    double sum = 0, term = 1;
    for (int k = 1; k < 80; ++k) {
        term *= -x / k;
        sum += term / k;
    }
    return -kEuler - std::log(x) - sum;
}

TEST(VolumeDose, ShieldedDiskAndLineMatchTextbookFormulas) {
    // Uncollided fluence behind a slab of b mean free paths parallel to the
    // source (vacuum): on the axis of a disk, (S_A/2)[E1(b) - E1(b sec t)]
    // with sec t = sqrt(h^2 + R^2)/h; from the middle of a line,
    // S_L/(4 pi h) 2 F(atan(L/2h), b) with Sievert's integral
    // F(t, b) = int_0^t exp(-b sec u) du (here by Simpson's rule).
    const RadphysLibrary& lib = TestLibrary();
    ShieldPiece iron;
    iron.material = MaterialOfRow(lib, 26, 7.874);
    iron.label = "iron";
    iron.shape = ShieldShape::kSlab;
    const double b = 5 * 7.874 * kIronMu, h = 100;

    VolumeSource disk = OneMeV(SourceShape::kDisk);
    disk.radius = 100;
    VolumeModel m = Vacuum(disk, {0, 0, h}, 1e-4);
    iron.axis = Axis::kZ;
    iron.from = 40;
    iron.to = 45;
    m.shields = {iron};
    const double perArea = kPhotons / (kPi * disk.radius * disk.radius);
    const double sec = std::hypot(h, disk.radius) / h;
    const double diskFluence = perArea / 2 * (E1(b) - E1(b * sec));
    EXPECT_NEAR(VolumeDose(lib, m).detectors[0].total / kH10PerFluence, diskFluence, 5e-4 * diskFluence);

    VolumeSource line = OneMeV(SourceShape::kLine);
    line.axis = Axis::kX;
    line.length = 400;
    m = Vacuum(line, {0, h, 0}, 1e-4);
    iron.axis = Axis::kY;
    m.shields = {iron};
    const double theta = std::atan(line.length / (2 * h));
    const int n = 2000;
    double sievert = 0;
    for (int k = 0; k <= n; ++k) {
        const double u = theta * k / n;
        sievert += (k == 0 || k == n ? 1 : (k % 2 ? 4 : 2)) * std::exp(-b / std::cos(u));
    }
    sievert *= theta / (3 * n);
    const double lineFluence = kPhotons / line.length / (4 * kPi * h) * 2 * sievert;
    EXPECT_NEAR(VolumeDose(lib, m).detectors[0].total / kH10PerFluence, lineFluence, 5e-4 * lineFluence);
}

TEST(VolumeDose, SphereUncollidedEscapeMatchesSelfAbsorptionFormula) {
    // Far from a uniform sphere of optical radius tau, the uncollided fluence
    // is S P/(4 pi d^2) with the escape probability
    // P = 3/(8 tau^3) (2 tau^2 - 1 + (1 + 2 tau) exp(-2 tau)).
    const RadphysLibrary& lib = TestLibrary();
    for (double radius : {5.0, 30.0, 60.0}) {
        VolumeSource s = OneMeV(SourceShape::kSphere);
        s.radius = radius;
        s.filled = true;
        s.material = MaterialOfRow(lib, 154, 1.0);
        const double d = 1e5;
        const DetectorDose r = VolumeDose(lib, Vacuum(s, {d, 0, 0}, 1e-4)).detectors[0];
        const double tau = kWaterMu * radius;
        const double escape = 3 / (8 * tau * tau * tau) * (2 * tau * tau - 1 + (1 + 2 * tau) * std::exp(-2 * tau));
        EXPECT_NEAR(r.uncollided / PointRate(d), escape, 5e-4 * escape) << "tau = " << tau;
    }
}

TEST(VolumeDose, DetectorOnTheSurfaceOfAVoidSphereConverges) {
    // A uniform sphere without absorption, seen from a point of its surface:
    // 3 S/(8 pi R^2), 1.5 times a point source at its centre.
    const RadphysLibrary& lib = TestLibrary();
    VolumeSource s = OneMeV(SourceShape::kSphere);
    s.radius = 20;
    const DetectorDose r = VolumeDose(lib, Vacuum(s, {0, 0, 20}, 1e-3)).detectors[0];
    EXPECT_TRUE(r.converged);
    EXPECT_NEAR(r.total / PointRate(20), 1.5, 1.5 * 2e-3);
}

TEST(VolumeDose, PointSourceInsideEachShieldShapeMatchesTheSlabFormula) {
    // The ray from the origin to (100, 0, 0) crosses 10 cm of iron in each
    // case: exp(-mu t) and, with iron's build-up, the GP factor at that depth.
    const RadphysLibrary& lib = TestLibrary();
    const ShieldMaterial iron = MaterialOfRow(lib, 26, 7.874);
    auto piece = [&](ShieldShape shape) {
        ShieldPiece p;
        p.shape = shape;
        p.material = iron;
        p.label = ShieldShapeName(shape);
        return p;
    };
    ShieldPiece slab = piece(ShieldShape::kSlab);
    slab.axis = Axis::kX;
    slab.from = 20;
    slab.to = 30;
    ShieldPiece cylinder = piece(ShieldShape::kCylinderShell);
    cylinder.axis = Axis::kZ;
    cylinder.innerRadius = 20;
    cylinder.outerRadius = 30;
    ShieldPiece finite = cylinder;
    finite.length = 50;
    ShieldPiece sphere = piece(ShieldShape::kSphereShell);
    sphere.innerRadius = 20;
    sphere.outerRadius = 30;
    ShieldPiece box = piece(ShieldShape::kBox);
    box.center = {25, 0, 0};
    box.dimensions = {10, 40, 40};
    const double mfp = 10 * 7.874 * kIronMu;
    const double B = GpBuildup(*FindGpMaterial(26), 1e6, mfp);
    for (const ShieldPiece& p : {slab, cylinder, finite, sphere, box}) {
        VolumeModel m = Vacuum(OneMeV(SourceShape::kPoint), {100, 0, 0});
        m.shields = {p};
        const DetectorDose bare = VolumeDose(lib, m).detectors[0];
        EXPECT_NEAR(bare.total, PointRate(100) * std::exp(-mfp), 1e-9 * bare.total) << p.label;
        m.buildup = {BuildupChoice::kAuto, 0};
        const DetectorDose built = VolumeDose(lib, m).detectors[0];
        EXPECT_NEAR(built.total, PointRate(100) * std::exp(-mfp) * B, 0.005 * built.total) << p.label;
        EXPECT_EQ(built.buildupMaterial, "iron") << p.label;
    }
}

TEST(VolumeDose, PointSourceInAModelEqualsTheSlabPointKernel) {
    // 1 GBq Cs-137 with Ba-137m at 1 m in air, bare (to 0.1 %) and behind 5
    // cm of lead (the same depth along the one ray; to 1 %, the accuracy of
    // the library's build-up table that the slab kernel reads).
    const RadphysLibrary& lib = TestLibrary();
    VolumeSource cs;
    cs.shape = SourceShape::kPoint;
    cs.nuclides = {{{55, 137, 0}, 1e9}};
    cs.label = "Cs-137";
    VolumeModel m;
    m.sources = {cs};
    m.medium = DryAir(lib);
    m.detectors = {{100, 0, 0}};
    Geometry g;
    g.medium = DryAir(lib);
    const std::vector<PhotonLine> lines = CollectPhotonSource(lib, cs.nuclides, {}, true).lines;
    const double bare = PointKernelDose(lib, lines, g).total;
    EXPECT_NEAR(VolumeDose(lib, m).detectors[0].total, bare, 0.001 * bare);

    ShieldPiece lead;
    lead.shape = ShieldShape::kSlab;
    lead.axis = Axis::kX;
    lead.from = 40;
    lead.to = 45;
    lead.material = MaterialOfRow(lib, 82, 11.35);
    lead.label = "lead";
    m.shields = {lead};
    g.layers = {{lead.material, 5}};
    const DoseResult slab = PointKernelDose(lib, lines, g);
    const DetectorDose shielded = VolumeDose(lib, m).detectors[0];
    EXPECT_NEAR(shielded.total, slab.total, 0.01 * slab.total);
    EXPECT_NEAR(shielded.uncollided, slab.uncollided, 1e-9 * slab.uncollided);
    EXPECT_EQ(shielded.buildupMaterial, "lead");
}

TEST(VolumeGeometry, ChordsOfRaysThatMissGrazeAndCrossNestedShapes) {
    auto sphereShell = [](double inner, double outer) {
        Body b;
        b.outer.kind = Primitive::kSphere;
        b.outer.radius = outer;
        b.hollow = true;
        b.cavity.kind = Primitive::kSphere;
        b.cavity.radius = inner;
        return b;
    };
    const Body inner = sphereShell(10, 20), outer = sphereShell(30, 40);
    const Vec3 from{-50, 0, 0}, d{100, 0, 0};
    // Through the centre: 2 x 10 cm of each shell.
    EXPECT_NEAR(SegmentFraction(inner, from, d) * 100, 20, 1e-12);
    EXPECT_NEAR(SegmentFraction(outer, from, d) * 100, 20, 1e-12);
    // Parallel at y = 25: misses the inner shell, crosses the outer twice.
    const Vec3 off{-50, 25, 0};
    EXPECT_EQ(SegmentFraction(inner, off, d), 0.0);
    EXPECT_NEAR(SegmentFraction(outer, off, d) * 100, 2 * (std::sqrt(1600 - 625.0) - std::sqrt(900 - 625.0)), 1e-9);
    // Grazing the outer surface at y = 40, and missing beyond.
    EXPECT_EQ(SegmentFraction(outer, Vec3{-50, 40, 0}, d), 0.0);
    EXPECT_EQ(SegmentFraction(outer, Vec3{-50, 41, 0}, d), 0.0);
    // Starting inside the shell's wall: from x = 15 outwards, 5 cm then 10 cm.
    EXPECT_NEAR(SegmentFraction(inner, Vec3{15, 0, 0}, Vec3{35, 0, 0}) * 35, 5, 1e-12);
    // A segment that ends inside: from the centre to x = 35.
    EXPECT_NEAR(SegmentFraction(outer, Vec3{0, 0, 0}, Vec3{35, 0, 0}) * 35, 5, 1e-12);
    // An endless cylinder shell along z crossed along z: nothing across, all
    // the way along for a ray inside its wall.
    Body pipe;
    pipe.outer.kind = Primitive::kCylinder;
    pipe.outer.radius = 5;
    pipe.outer.halfLength = INFINITY;
    pipe.hollow = true;
    pipe.cavity = pipe.outer;
    pipe.cavity.radius = 4;
    EXPECT_EQ(SegmentFraction(pipe, Vec3{0, 0, -10}, Vec3{0, 0, 20}), 0.0);
    EXPECT_NEAR(SegmentFraction(pipe, Vec3{4.5, 0, -10}, Vec3{0, 0, 20}), 1.0, 1e-15);
}

// Bodies on one axis (a tank in its wall, a drum in a capped container) by
// their cross-sections; each case is worked out by hand from the radii and
// ends, touching being no overlap.
TEST(VolumeGeometry, CylindersOnOneAxisOverlapOnlyWhereTheyShareVolume) {
    auto cylinder = [](double radius, double from, double to) {
        Body b;
        b.outer.kind = Primitive::kCylinder;
        b.outer.axis = Axis::kZ;
        b.outer.radius = radius;
        const bool endless = std::isinf(from) && std::isinf(to);  // a pipe: centred at 0, as the model sets it
        b.outer.center = {0, 0, endless ? 0.0 : 0.5 * (from + to)};
        b.outer.halfLength = 0.5 * (to - from);
        return b;
    };
    auto shell = [&](double inner, double outer, double from, double to, double cavityFrom, double cavityTo) {
        Body b = cylinder(outer, from, to);
        b.hollow = true;
        b.cavity = cylinder(inner, cavityFrom, cavityTo).outer;
        return b;
    };
    const Body tank = cylinder(50, -50, 50);
    struct Case {
        const char* what;
        Body other;
        bool overlap;
    };
    const Case cases[] = {
        {"a wall that touches the tank", shell(50, 52, -50, 50, -50, 50), false},
        {"a wall 1e-3 cm into the tank", shell(49.999, 52, -50, 50, -50, 50), true},
        {"a closed container around the tank", shell(50, 55, -55, 55, -50, 50), false},
        {"a container whose cavity is 1 cm too short", shell(50, 55, -55, 55, -50, 49), true},
        {"an endless pipe around the tank", shell(50, 51, -INFINITY, INFINITY, -INFINITY, INFINITY), false},
        {"a lid on the tank", cylinder(50, 50, 52), false},
        {"a plug in its top, 1e-3 cm deep", cylinder(10, 49.999, 60), true},
        {"a thin ring at the top edge", shell(49.999, 52, 49.999, 60, 49.999, 60), true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(BodiesOverlap(tank, c.other), c.overlap) << c.what;
        EXPECT_EQ(BodiesOverlap(c.other, tank), c.overlap) << c.what << ", the other way round";
    }
    // Off the axis, the general test answers: the same plug moved aside.
    Body aside = cylinder(10, 49.999, 60);
    aside.outer.center.x = 45;
    EXPECT_TRUE(BodiesOverlap(tank, aside));
    aside.outer.center.x = 60.5;
    EXPECT_FALSE(BodiesOverlap(tank, aside));
}

TEST(VolumeModelCheck, RefusesOverlapsAndDetectorsInsideNamingWhatIsWrong) {
    const RadphysLibrary& lib = TestLibrary();
    const ShieldMaterial lead = MaterialOfRow(lib, 82, 11.35);
    auto slab = [&](double from, double to, const char* label) {
        ShieldPiece p;
        p.shape = ShieldShape::kSlab;
        p.axis = Axis::kX;
        p.from = from;
        p.to = to;
        p.material = lead;
        p.label = label;
        return p;
    };
    VolumeModel m = Vacuum(OneMeV(SourceShape::kPoint), {100, 0, 0});
    m.shields = {slab(10, 20, "shield A"), slab(20, 30, "shield B")};
    EXPECT_NO_THROW(CheckModel(m)) << "touching slabs";
    m.shields = {slab(10, 20, "shield A"), slab(15, 30, "shield B")};
    try {
        CheckModel(m);
        ADD_FAILURE() << "overlap accepted";
    } catch (const InputError& e) {
        EXPECT_NE(std::string(e.what()).find("shield A and shield B overlap"), std::string::npos) << e.what();
    }
    // A sphere shell inside another's cavity, a point source within both.
    ShieldPiece in, out;
    in.shape = out.shape = ShieldShape::kSphereShell;
    in.material = out.material = lead;
    in.innerRadius = 10, in.outerRadius = 20, out.innerRadius = 20, out.outerRadius = 30;
    in.label = "inner", out.label = "outer";
    m.shields = {in, out};
    EXPECT_NO_THROW(CheckModel(m)) << "nested shells";
    m.detectors = {{25, 0, 0}};
    EXPECT_THROW(CheckModel(m), InputError) << "detector in a wall";
    m.detectors = {{30, 0, 0}};
    EXPECT_NO_THROW(CheckModel(m)) << "on the surface counts as outside";
    m.detectors = {{0, 0, 0}};
    EXPECT_THROW(CheckModel(m), InputError) << "on the point source";
}

TEST(VolumeDose, TighterTolerancesConvergeOnOneAnswer) {
    // A self-absorbing water cylinder seen from its side with build-up: each
    // estimate lies within its reported tolerance of a much tighter one.
    const RadphysLibrary& lib = TestLibrary();
    VolumeSource s = OneMeV(SourceShape::kCylinder);
    s.radius = 50;
    s.length = 100;
    s.filled = true;
    s.material = MaterialOfRow(lib, 154, 1.0);
    VolumeModel m = Vacuum(s, {100, 0, 20}, 1e-5);
    m.buildup = {BuildupChoice::kAuto, 0};
    const double reference = VolumeDose(lib, m).detectors[0].total;
    for (double tol : {0.05, 0.01, 0.005, 0.001}) {
        m.tolerance = tol;
        const DetectorDose d = VolumeDose(lib, m).detectors[0];
        EXPECT_TRUE(d.converged);
        EXPECT_LE(d.toleranceReached, tol);
        EXPECT_NEAR(d.total, reference, tol * reference) << "tolerance " << tol;
    }
}

}  // namespace
