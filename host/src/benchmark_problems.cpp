/*
 * Builds the input text of the ANS and ESIS benchmark models, runs each problem and returns each
 * detector's computed rate beside the band it must fall in. Model-based problems go through
 * RunModel, which parses a text built by one of the ...Model functions and evaluates it with
 * VolumeDose. Problem ans-I.1 calls PointKernelDose directly and has no model text.
 * RunBenchmarkProblem and BenchmarkModelTexts dispatch on the same names that BenchmarkProblems
 * lists, so a new problem needs an entry in each. Computed rates are scaled to the units of their
 * bands before they are stored.
 */
#include "benchmark_problems.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "host_error.h"
#include "model_file.h"
#include "point_kernel.h"
#include "volume_dose.h"

namespace radphys::host {

namespace {

constexpr double kFootCm = 30.48;
// rad per Gy, and hours in a year of 365.25 days.
constexpr double kRadPerGray = 100.0;
constexpr double kHoursPerYear = 8766.0;
// The air of the ANS and ESIS problems, g/cm3.
constexpr double kProblemAirDensity = 0.00122;

// The ESIS source, photons/s per cm3 of water by energy (MeV).
constexpr double kEsisSource[][2] = {{0.4, 4.0e6}, {0.8, 7.0e6}, {1.3, 2.8e6}, {1.7, 8.2e6},
                                     {2.2, 4.0e4}, {2.5, 3.0e4}, {3.5, 1.2e1}};

// The concrete of the ESIS walls: the shielding standard's ordinary concrete.
constexpr const char* kEsisConcrete = "concrete-ans";

std::string Number(double v) {
    char text[64];
    // Ten significant digits keep values such as 20 * 30.48 printing as 609.6 in the model text,
    // without binary rounding residue.
    std::snprintf(text, sizeof text, "%.10g", v);
    return text;
}

// The ESIS source lines for a volume of `cm3`, as a model's photons list.
std::string EsisPhotons(double cm3) {
    std::string out = "[";
    for (const auto& line : kEsisSource) {
        // The first line opens with '[' and later ones with ', [', giving [[0.4, a], [0.8, b],
        // ...]. Each strength is the per-cm3 value times the volume, e.g. 4.0e6 * 8.07e6 cm3 ≈
        // 3.2e13 photons/s for problem 1.
        out += (out.size() > 1 ? ", [" : "[") + Number(line[0]) + ", " + Number(line[1] * cm3) + "]";
    }
    return out + "]";
}

const double kPi = std::acos(-1.0);

// ESIS problem 1: a water cylinder (radius 154 cm, 108.3 cm high, its base
// at z = 0) in a steel shell 2.54 cm thick.
constexpr double kEsis1Radius = 154.0, kEsis1Height = 108.3, kSteelCm = 2.54;
// ESIS problem 2: a water box 273 x 273 cm, 479.9 cm high, a steel plate on
// its +x face.
constexpr double kEsis2Width = 273.0, kEsis2Height = 479.9;
constexpr double kEsis2DetectorGap = 89.56, kEsis2ConcreteCm = 91.4;

// For D2 (behindConcrete false) the detector sits 220 cm from the axis, 4 cm below mid-height,
// with iron build-up. For D3 a concrete slab is added from x = 220 to 311 cm, and the detector
// sits on its far face at mid-height, with concrete build-up. The source volume is π · 154² ·
// 108.3 ≈ 8.07e6 cm3.
std::string Esis1Model(bool behindConcrete) {
    const double volume = kPi * kEsis1Radius * kEsis1Radius * kEsis1Height;
    const double mid = kEsis1Height / 2;
    std::string t = "medium: {material: air, density: " + Number(kProblemAirDensity) + "}\n";
    t += std::string("buildup: ") + (behindConcrete ? kEsisConcrete : "iron") + "\n";
    t += "response: exposure\ntolerance: 0.002\n";
    t += "sources:\n  - {shape: cylinder, center: [0, 0, " + Number(mid) + "], axis: z, radius: " + Number(kEsis1Radius) +
         ", length: " + Number(kEsis1Height) + ", material: water, density: 1.0, photons: " + EsisPhotons(volume) + "}\n";
    t += "shields:\n  - {shape: cylinder-shell, center: [0, 0, " + Number(mid) + "], axis: z, inner-radius: " +
         Number(kEsis1Radius) + ", outer-radius: " + Number(kEsis1Radius + kSteelCm) + ", length: " +
         Number(kEsis1Height) + ", material: iron, density: 7.8}\n";
    if (behindConcrete) {
        t += "  - {shape: slab, axis: x, from: 220, to: 311, material: " + std::string(kEsisConcrete) +
             ", density: 2.4}\n";
        t += "detectors:\n  - [311, 0, " + Number(mid) + "]\n";
    } else {
        t += "detectors:\n  - [220, 0, " + Number(mid - 4) + "]\n";
    }
    return t;
}

// The water face is at x = 136.5, the plate ends at 139.04 and D5 is 89.56 cm further, at 228.6.
// D6 sits behind a concrete slab from 228.6 to 320.0 cm. Both detectors are at mid-height, and the
// volume is 273² · 479.9 ≈ 3.58e7 cm3.
std::string Esis2Model(bool behindConcrete) {
    const double volume = kEsis2Width * kEsis2Width * kEsis2Height;
    const double mid = kEsis2Height / 2;
    const double face = kEsis2Width / 2, plate = face + kSteelCm, d5 = plate + kEsis2DetectorGap;
    std::string t = "medium: {material: air, density: " + Number(kProblemAirDensity) + "}\n";
    t += std::string("buildup: ") + (behindConcrete ? kEsisConcrete : "iron") + "\n";
    t += "response: exposure\ntolerance: 0.002\n";
    t += "sources:\n  - {shape: box, center: [0, 0, " + Number(mid) + "], dimensions: [" + Number(kEsis2Width) + ", " +
         Number(kEsis2Width) + ", " + Number(kEsis2Height) + "], material: water, density: 1.0, photons: " +
         EsisPhotons(volume) + "}\n";
    t += "shields:\n  - {shape: slab, axis: x, from: " + Number(face) + ", to: " + Number(plate) +
         ", material: iron, density: 7.8}\n";
    if (behindConcrete) {
        t += "  - {shape: slab, axis: x, from: " + Number(d5) + ", to: " + Number(d5 + kEsis2ConcreteCm) +
             ", material: " + std::string(kEsisConcrete) + ", density: 2.4}\n";
        t += "detectors:\n  - [" + Number(d5 + kEsis2ConcreteCm) + ", 0, " + Number(mid) + "]\n";
    } else {
        t += "detectors:\n  - [" + Number(d5) + ", 0, " + Number(mid) + "]\n";
    }
    return t;
}

// ANS problem II.1: a water cylinder 12 ft across, 35 ft high, 0.8 MeV at
// 37.5 photons/s per cm3; detectors 3 ft above its base.
std::string AnsII1Model() {
    const double radius = 6 * kFootCm, height = 35 * kFootCm;
    // 37.5 per cm3 times π · 182.88² · 1066.8 cm3 gives about 4.2e9 photons/s, written as one 0.8
    // MeV line.
    const double photons = 37.5 * kPi * radius * radius * height;
    std::string t = "medium: {material: air, density: " + Number(kProblemAirDensity) + "}\n";
    t += "buildup: air\nresponse: air-kerma\ntolerance: 0.002\n";
    t += "sources:\n  - {shape: cylinder, center: [0, 0, " + Number(height / 2) + "], axis: z, radius: " +
         Number(radius) + ", length: " + Number(height) + ", material: water, density: 1.0, photons: [[0.8, " +
         Number(photons) + "]]}\n";
    t += "detectors:\n";
    // The order of these four distances fixes the detector order that AnsII1 pairs with its names
    // and bands.
    for (double feet : {20.0, 50.0, 200.0, 500.0}) {
        t += "  - [" + Number(feet * kFootCm) + ", 0, " + Number(3 * kFootCm) + "]\n";
    }
    return t;
}

// Parses the text, evaluates every detector with the given thread count and returns each
// detector's total in the order the model lists them. Parse and evaluation errors propagate to the
// caller.
std::vector<double> RunModel(const RadphysLibrary& lib, const std::string& text, const std::string& name, int threads) {
    const VolumeModel m = ParseModel(lib, text, name);
    const VolumeDoseResult r = VolumeDose(lib, m, threads);
    std::vector<double> rates;
    for (const DetectorDose& d : r.detectors) rates.push_back(d.total);
    return rates;
}

std::vector<BenchmarkDetector> AnsI1(const RadphysLibrary& lib) {
    struct Point {
        double feet, low, high;
    };
    const Point points[] = {{200, 8.0e-11, 1.2e-10}, {1000, 2.0e-12, 3.0e-12}, {3000, 4.5e-14, 7.5e-14},
                            {5000, 3.5e-15, 5.8e-15}};
    std::vector<BenchmarkDetector> out;
    for (const Point& p : points) {
        Geometry g;
        // Slant distance to a point 57 ft off the line and p.feet along it, e.g. 200 ft gives
        // hypot(200, 57) ≈ 208.0 ft ≈ 6339 cm.
        g.distanceCm = std::hypot(p.feet, 57.0) * kFootCm;
        // Row 122 serves both as the medium, at the problems' air density, and as the build-up
        // material.
        g.medium = MaterialOfRow(lib, 122, kProblemAirDensity);
        g.buildup = {BuildupChoice::kMaterial, 122};
        g.response = Response::kAirKerma;
        const DoseResult r = PointKernelDose(lib, {{6.2e6, 1.0}}, g);
        BenchmarkDetector d;
        d.problem = "ans-I.1";
        d.detector = "57 ft off axis, " + Number(p.feet) + " ft along";
        // The factor 100 × 8766 = 876 600 turns a total in gray per hour into the band's rad per
        // year.
        d.computed = r.total * kRadPerGray * kHoursPerYear;
        d.low = p.low;
        d.high = p.high;
        d.unit = "rad/y";
        out.push_back(d);
    }
    return out;
}

std::vector<BenchmarkDetector> AnsII1(const RadphysLibrary& lib, int threads) {
    const double lows[] = {0.60, 0.12, 7.5e-3, 5.4e-4}, highs[] = {1.2, 0.22, 1.5e-2, 1.2e-3};
    const char* names[] = {"20 ft from the axis", "50 ft from the axis", "200 ft from the axis",
                           "500 ft from the axis"};
    const std::vector<double> rates = RunModel(lib, AnsII1Model(), "ans-II.1", threads);
    std::vector<BenchmarkDetector> out;
    // rates has one entry per model detector, four here, so k stays inside the three fixed arrays.
    // Adding a detector to AnsII1Model needs matching entries in them.
    for (size_t k = 0; k < rates.size(); ++k) {
        BenchmarkDetector d;
        d.problem = "ans-II.1";
        d.detector = names[k];
        d.computed = rates[k] * kRadPerGray * kHoursPerYear;
        d.low = lows[k];
        d.high = highs[k];
        d.unit = "rad/y";
        out.push_back(d);
    }
    return out;
}

std::vector<BenchmarkDetector> Esis1(const RadphysLibrary& lib, int threads) {
    BenchmarkDetector d2;
    d2.problem = "esis-1";
    d2.detector = "D2, 220 cm, beside the steel wall";
    // at(0) throws std::out_of_range if the model yields no detector; this model has exactly one.
    d2.computed = RunModel(lib, Esis1Model(false), "esis-1 D2", threads).at(0);
    d2.low = 45.4;
    d2.high = 80.1;
    d2.unit = "R/h";
    BenchmarkDetector d3;
    d3.problem = "esis-1";
    d3.detector = "D3, 311 cm, behind 91 cm of concrete";
    // The rate is in the same unit as D2's R/h band, so it is multiplied by 1000 to meet the mR/h
    // band.
    d3.computed = RunModel(lib, Esis1Model(true), "esis-1 D3", threads).at(0) * 1e3;
    d3.low = 0.49;
    d3.high = 2.46;
    d3.unit = "mR/h";
    return {d2, d3};
}

// Only a reference value is published for problem 2: the acceptance band is
// the relative width of the published range of the same kind of detector in
// problem 1, centred (geometrically) on the reference. D2's range 45.4 ..
// 80.1 R/h is its geometric mean times or divided by 1.328; D3's 0.49 ..
// 2.46 mR/h is its geometric mean times or divided by 2.241.
constexpr double kBesideWallBand = 1.328, kBehindConcreteBand = 2.241;

std::vector<BenchmarkDetector> Esis2(const RadphysLibrary& lib, int threads) {
    BenchmarkDetector d5;
    d5.problem = "esis-2";
    d5.detector = "D5, 89.56 cm beyond the steel plate";
    d5.computed = RunModel(lib, Esis2Model(false), "esis-2 D5", threads).at(0);
    d5.reference = 133.1;
    // With the reference of 133.1 R/h the band runs from about 100.2 to 176.8 R/h.
    d5.low = d5.reference / kBesideWallBand;
    d5.high = d5.reference * kBesideWallBand;
    d5.unit = "R/h";
    d5.note = "the reference times or divided by 1.328 (the width of the published D2 range)";
    BenchmarkDetector d6;
    d6.problem = "esis-2";
    d6.detector = "D6, behind 91.4 cm of concrete";
    d6.computed = RunModel(lib, Esis2Model(true), "esis-2 D6", threads).at(0) * 1e3;
    d6.reference = 3.009;
    // 3.009 mR/h gives a band of about 1.343 to 6.743 mR/h.
    d6.low = d6.reference / kBehindConcreteBand;
    d6.high = d6.reference * kBehindConcreteBand;
    d6.unit = "mR/h";
    d6.note = "the reference times or divided by 2.241 (the width of the published D3 range)";
    return {d5, d6};
}

}  // namespace

// Built once, on the first call. These names are the ones RunBenchmarkProblem dispatches on and
// quotes when a name is unknown.
const std::vector<BenchmarkProblem>& BenchmarkProblems() {
    static const std::vector<BenchmarkProblem> problems = {
        {"ans-I.1", "6.2 MeV point source in air, 57 ft off the axis, air kerma",
         "ANSI/ANS-6.6.1-1979, problem I.1"},
        {"ans-II.1", "water tank of 0.8 MeV photons, 12 ft x 35 ft, air kerma", "ANSI/ANS-6.6.1-1979, problem II.1"},
        {"esis-1", "cylindrical water tank in 2.54 cm of steel, beside it and behind 91 cm of concrete, exposure",
         "ESIS problem 1"},
        {"esis-2", "box water tank behind a 2.54 cm steel plate, beyond it and behind 91.4 cm of concrete, exposure",
         "ESIS problem 2 (reference: a widely used commercial point-kernel code)"},
    };
    return problems;
}

// Returns the texts RunModel would evaluate for a problem, in detector order. ans-I.1 has none,
// and an unknown name gives an empty list rather than an error.
std::vector<std::string> BenchmarkModelTexts(const std::string& name) {
    if (name == "ans-II.1") return {AnsII1Model()};
    if (name == "esis-1") return {Esis1Model(false), Esis1Model(true)};
    if (name == "esis-2") return {Esis2Model(false), Esis2Model(true)};
    return {};
}

std::vector<BenchmarkDetector> RunBenchmarkProblem(const RadphysLibrary& lib, const std::string& name, int threads) {
    if (name == "ans-I.1") return AnsI1(lib);
    if (name == "ans-II.1") return AnsII1(lib, threads);
    if (name == "esis-1") return Esis1(lib, threads);
    if (name == "esis-2") return Esis2(lib, threads);
    std::string known;
    // Joins the known names with ', ' for the message, e.g. 'ans-I.1, ans-II.1, esis-1, esis-2'.
    for (const BenchmarkProblem& p : BenchmarkProblems()) known += (known.empty() ? "" : ", ") + p.name;
    throw InputError("no benchmark problem '" + name + "' (" + known + ")");
}

}  // namespace radphys::host
