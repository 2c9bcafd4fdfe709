#include "model_file.h"

#include <yaml-cpp/yaml.h>

#include <cmath>
#include <fstream>
#include <set>
#include <sstream>

#include "buildup_gp.h"
#include "host_error.h"
#include "material_densities.h"
#include "materials.h"
#include "nuclide_names.h"
#include "units.h"

namespace radphys::host {

namespace {

// Where a node stands, for messages: "model.yaml:12".
struct Place {
    const std::string& file;
    std::string at(const YAML::Node& n) const {
        if (!n.IsDefined()) return file;  // a key that is not there has no place
        const YAML::Mark m = n.Mark();
        return m.line >= 0 ? file + ":" + std::to_string(m.line + 1) : file;
    }
    [[noreturn]] void fail(const YAML::Node& n, const std::string& what) const {
        throw InputError(at(n) + ": " + what);
    }
};

std::string Text(const Place& p, const YAML::Node& n, const std::string& key) {
    if (!n.IsScalar()) p.fail(n, key + ": expected a single value");
    return n.Scalar();
}

double Number(const Place& p, const YAML::Node& n, const std::string& key) {
    const std::string s = Text(p, n, key);
    try {
        return ParsePlainNumber(s, key);
    } catch (const InputError& e) {
        p.fail(n, e.what());
    }
}

// A length: a bare number is cm, a string may carry a unit.
double Length(const Place& p, const YAML::Node& n, const std::string& key) {
    const std::string s = Text(p, n, key);
    try {
        return ParseLengthCm(s, key);
    } catch (const InputError& e) {
        p.fail(n, e.what());
    }
}

// A size: a length that must be positive, refused at its own line.
double Size(const Place& p, const YAML::Node& n, const std::string& key) {
    const double v = Length(p, n, key);
    if (!(v > 0) || !std::isfinite(v)) p.fail(n, key + ": must be a positive number of cm (got " + FormatNumber(v) + ")");
    return v;
}

Vec3 Triple(const Place& p, const YAML::Node& n, const std::string& key) {
    if (!n.IsSequence() || n.size() != 3) p.fail(n, key + ": expected three numbers [x, y, z] (cm)");
    return {Length(p, n[0], key), Length(p, n[1], key), Length(p, n[2], key)};
}

Axis AxisOf(const Place& p, const YAML::Node& n) {
    const std::string s = Text(p, n, "axis");
    if (s == "x" || s == "X") return Axis::kX;
    if (s == "y" || s == "Y") return Axis::kY;
    if (s == "z" || s == "Z") return Axis::kZ;
    p.fail(n, "axis: '" + s + "' is not one of x, y, z");
}

// A map's key as text: YAML allows a list or a map as a key, a model does not.
std::string KeyName(const Place& p, const YAML::Node& key, const std::string& what) {
    if (!key.IsScalar()) p.fail(key, what + ": a key must be a name, not a list or a map");
    return key.Scalar();
}

// The keys a map may have; anything else is refused by name, and so is a
// key given twice (YAML forbids it; yaml-cpp would quietly use the first).
void OnlyKeys(const Place& p, const YAML::Node& map, const std::string& what, const std::set<std::string>& allowed) {
    if (!map.IsMap()) p.fail(map, what + ": expected a map of keys ({key: value, ...})");
    std::set<std::string> seen;
    for (const auto& kv : map) {
        const std::string key = KeyName(p, kv.first, what);
        if (!seen.insert(key).second) p.fail(kv.first, what + ": '" + key + "' is given twice");
        if (!allowed.count(key)) {
            std::string list;
            for (const std::string& k : allowed) list += (list.empty() ? "" : ", ") + k;
            p.fail(kv.first, what + ": unknown key '" + key + "' (known: " + list + ")");
        }
    }
}

ShieldMaterial MaterialFrom(const RadphysLibrary& lib, const Place& p, const YAML::Node& map, const std::string& what) {
    const YAML::Node name = map["material"];
    const std::string text = Text(p, name, what + ".material");
    const std::optional<int32_t> row = FindMaterialRow(text);
    if (!row || *row < 1) p.fail(name, what + ": unknown material '" + text + "' (radphys mu --list shows them)");
    std::optional<double> density;
    if (map["density"]) density = Number(p, map["density"], what + ".density");
    try {
        return MaterialOfRow(lib, *row, density);
    } catch (const InputError& e) {
        p.fail(map["density"] ? map["density"] : name, what + ": " + e.what());
    }
}

void NeedKeys(const Place& p, const YAML::Node& map, const std::string& what, std::initializer_list<const char*> keys) {
    for (const char* k : keys) {
        if (!map[k]) p.fail(map, what + ": '" + std::string(k) + "' is missing");
    }
}

VolumeSource SourceFrom(const RadphysLibrary& lib, const Place& p, const YAML::Node& n, size_t index) {
    const std::string what = "source " + std::to_string(index + 1);
    OnlyKeys(p, n, what, {"shape", "center", "axis", "radius", "length", "dimensions", "material", "density", "photons", "nuclides"});
    NeedKeys(p, n, what, {"shape"});
    VolumeSource s;
    const std::string shape = Text(p, n["shape"], what + ".shape");
    const std::pair<const char*, SourceShape> shapes[] = {{"point", SourceShape::kPoint}, {"line", SourceShape::kLine},
                                                         {"disk", SourceShape::kDisk}, {"box", SourceShape::kBox},
                                                         {"cylinder", SourceShape::kCylinder}, {"sphere", SourceShape::kSphere}};
    bool known = false;
    for (const auto& [key, value] : shapes) {
        if (shape == key) {
            s.shape = value;
            known = true;
        }
    }
    if (!known) p.fail(n["shape"], what + ": unknown shape '" + shape + "' (point, line, disk, box, cylinder, sphere)");
    s.label = what + " (" + shape + ", " + p.at(n) + ")";
    if (n["center"]) s.center = Triple(p, n["center"], what + ".center");
    if (n["axis"]) s.axis = AxisOf(p, n["axis"]);
    switch (s.shape) {
        case SourceShape::kPoint: break;
        case SourceShape::kLine: NeedKeys(p, n, what, {"axis", "length"}); break;
        case SourceShape::kDisk: NeedKeys(p, n, what, {"axis", "radius"}); break;
        case SourceShape::kBox: NeedKeys(p, n, what, {"dimensions"}); break;
        case SourceShape::kCylinder: NeedKeys(p, n, what, {"axis", "radius", "length"}); break;
        case SourceShape::kSphere: NeedKeys(p, n, what, {"radius"}); break;
    }
    auto refuse = [&](const char* key, const char* why) {
        if (n[key]) p.fail(n[key], what + ": a " + shape + " has no " + why);
    };
    if (s.shape != SourceShape::kDisk && s.shape != SourceShape::kCylinder && s.shape != SourceShape::kSphere) refuse("radius", "radius");
    if (s.shape != SourceShape::kLine && s.shape != SourceShape::kCylinder) refuse("length", "length");
    if (s.shape != SourceShape::kBox) refuse("dimensions", "dimensions (only a box has)");
    if (n["radius"]) s.radius = Size(p, n["radius"], what + ".radius");
    if (n["length"]) s.length = Size(p, n["length"], what + ".length");
    if (n["dimensions"]) {
        const YAML::Node d = n["dimensions"];
        s.dimensions = Triple(p, d, what + ".dimensions");
        for (size_t k = 0; k < 3; ++k) Size(p, d[k], what + ".dimensions");
    }
    if (n["material"]) {
        s.filled = true;
        s.material = MaterialFrom(lib, p, n, what);
    } else if (n["density"]) {
        p.fail(n["density"], what + ": a density without a material");
    }
    if (const YAML::Node photons = n["photons"]) {
        if (!photons.IsSequence()) p.fail(photons, what + ".photons: expected a list of [energy MeV, photons per second]");
        for (const YAML::Node& pair : photons) {
            if (!pair.IsSequence() || pair.size() != 2) {
                p.fail(pair, what + ".photons: each entry is [energy MeV, photons per second]");
            }
            const std::string e = Text(p, pair[0], what + ".photons energy");
            double ev = 0;
            try {
                // A bare energy is MeV here, the unit of every GP and shielding table.
                ev = e.find_first_not_of("0123456789.eE+- ") == std::string::npos ? ParsePlainNumber(e, "energy") * 1e6
                                                                                   : ParseEnergyEv(e, "energy");
            } catch (const InputError& x) {
                p.fail(pair[0], what + ".photons: " + x.what());
            }
            const double rate = Number(p, pair[1], what + ".photons rate");
            if (!(ev > 0) || !(rate >= 0)) {
                p.fail(pair, what + ".photons: the energy must be positive and the rate 0 or more");
            }
            s.photons.push_back({ev, rate});
        }
    }
    if (const YAML::Node nuclides = n["nuclides"]) {
        if (!nuclides.IsMap()) p.fail(nuclides, what + ".nuclides: expected a map {Cs-137: 37 GBq, ...}");
        for (const auto& kv : nuclides) {
            const std::string name = KeyName(p, kv.first, what + ".nuclides");
            const std::optional<NuclideIdentity> id = ParseNuclideName(name);
            if (!id) p.fail(kv.first, what + ".nuclides: '" + name + "' is not a nuclide name (Cs-137, Co-60, Ba-137m)");
            double bq = 0;
            try {
                bq = ParseActivityBq(Text(p, kv.second, name), "activity of " + name);
            } catch (const InputError& e) {
                p.fail(kv.second, what + ".nuclides: " + e.what());
            }
            if (!(bq >= 0)) p.fail(kv.second, what + ".nuclides: the activity of " + name + " must not be negative");
            s.nuclides.push_back({*id, bq});
        }
    }
    if (s.photons.empty() && s.nuclides.empty()) p.fail(n, what + ": give photons or nuclides (it emits nothing)");
    return s;
}

ShieldPiece ShieldFrom(const RadphysLibrary& lib, const Place& p, const YAML::Node& n, size_t index) {
    const std::string what = "shield " + std::to_string(index + 1);
    if (!n.IsMap()) p.fail(n, what + ": expected a map of keys");
    NeedKeys(p, n, what, {"shape", "material"});
    ShieldPiece s;
    const std::string shape = Text(p, n["shape"], what + ".shape");
    if (shape == "slab") {
        s.shape = ShieldShape::kSlab;
        OnlyKeys(p, n, what, {"shape", "axis", "from", "to", "material", "density"});
        NeedKeys(p, n, what, {"axis", "from", "to"});
        s.axis = AxisOf(p, n["axis"]);
        s.from = Length(p, n["from"], what + ".from");
        s.to = Length(p, n["to"], what + ".to");
    } else if (shape == "cylinder-shell" || shape == "sphere-shell") {
        const bool cylinder = shape == "cylinder-shell";
        s.shape = cylinder ? ShieldShape::kCylinderShell : ShieldShape::kSphereShell;
        if (cylinder) {
            OnlyKeys(p, n, what, {"shape", "axis", "center", "inner-radius", "outer-radius", "length", "material", "density"});
            NeedKeys(p, n, what, {"axis", "inner-radius", "outer-radius"});
            s.axis = AxisOf(p, n["axis"]);
            if (n["length"]) s.length = Size(p, n["length"], what + ".length");
        } else {
            OnlyKeys(p, n, what, {"shape", "center", "inner-radius", "outer-radius", "material", "density"});
            NeedKeys(p, n, what, {"inner-radius", "outer-radius"});
        }
        if (n["center"]) s.center = Triple(p, n["center"], what + ".center");
        s.innerRadius = Length(p, n["inner-radius"], what + ".inner-radius");
        if (!(s.innerRadius >= 0)) p.fail(n["inner-radius"], what + ".inner-radius: must be 0 or more (cm)");
        s.outerRadius = Size(p, n["outer-radius"], what + ".outer-radius");
    } else if (shape == "box") {
        s.shape = ShieldShape::kBox;
        OnlyKeys(p, n, what, {"shape", "center", "dimensions", "material", "density"});
        NeedKeys(p, n, what, {"dimensions"});
        if (n["center"]) s.center = Triple(p, n["center"], what + ".center");
        s.dimensions = Triple(p, n["dimensions"], what + ".dimensions");
        for (size_t k = 0; k < 3; ++k) Size(p, n["dimensions"][k], what + ".dimensions");
    } else {
        p.fail(n["shape"], what + ": unknown shape '" + shape + "' (slab, cylinder-shell, sphere-shell, box)");
    }
    s.material = MaterialFrom(lib, p, n, what);
    s.label = what + " (" + shape + ", " + p.at(n) + ")";
    return s;
}

// One axis of a grid: a single value, or [from, to, count].
std::vector<double> GridAxis(const Place& p, const YAML::Node& n, const std::string& key) {
    if (n.IsScalar()) return {Length(p, n, key)};
    if (!n.IsSequence() || n.size() != 3) p.fail(n, key + ": a value, or [from, to, count]");
    const double from = Length(p, n[0], key), to = Length(p, n[1], key);
    const double count = Number(p, n[2], key + " count");
    if (!(count >= 1 && count <= 1001) || count != std::floor(count)) p.fail(n[2], key + ": the count must be a whole number from 1 to 1001");
    const int c = static_cast<int>(count);
    std::vector<double> v;
    for (int k = 0; k < c; ++k) v.push_back(c == 1 ? from : from + (to - from) * k / (c - 1));
    return v;
}

void DetectorsFrom(const Place& p, const YAML::Node& n, VolumeModel& m) {
    if (n.IsMap()) {
        OnlyKeys(p, n, "detectors", {"grid"});
        NeedKeys(p, n, "detectors", {"grid"});
        const YAML::Node grid = n["grid"];
        OnlyKeys(p, grid, "detectors.grid", {"x", "y", "z"});
        NeedKeys(p, grid, "detectors.grid", {"x", "y", "z"});
        const std::vector<double> xs = GridAxis(p, grid["x"], "grid x"), ys = GridAxis(p, grid["y"], "grid y"),
                                  zs = GridAxis(p, grid["z"], "grid z");
        if (xs.size() * ys.size() * zs.size() > kMaxModelDetectors) p.fail(grid, "detectors.grid: more than 1002001 points");
        m.detectors.reserve(xs.size() * ys.size() * zs.size());
        // A map around a tank crosses the tank: points inside a source or
        // a shield are left out (and counted), not a reason to refuse the map.
        for (double z : zs) {
            for (double y : ys) {
                for (double x : xs) {
                    if (!DetectorProblem(m, {x, y, z}).empty()) {
                        ++m.gridPointsLeftOut;
                        continue;
                    }
                    m.detectors.push_back({x, y, z});
                }
            }
        }
        return;
    }
    if (!n.IsSequence()) p.fail(n, "detectors: a list of points [x, y, z], or {grid: {x: [from, to, count], ...}}");
    for (size_t k = 0; k < n.size(); ++k) {
        m.detectors.push_back(Triple(p, n[k], "detector " + std::to_string(k + 1)));
        m.detectorLabels.push_back("detector " + std::to_string(k + 1) + " (" + p.at(n[k]) + ")");
    }
}

}  // namespace

VolumeModel ParseModel(const RadphysLibrary& lib, const std::string& text, const std::string& name) {
    const Place p{name};
    YAML::Node root;
    try {
        root = YAML::Load(text);
    } catch (const YAML::Exception& e) {
        const std::string where = e.mark.is_null() ? name : name + ":" + std::to_string(e.mark.line + 1);
        throw InputError(where + ": not valid YAML: " + e.msg);
    }
    if (!root.IsMap()) throw InputError(name + ": a model is a map with sources, shields, detectors ...");
    try {
        OnlyKeys(p, root, "model",
                 {"medium", "buildup", "response", "tolerance", "ray-budget", "daughters", "sources", "shields", "detectors"});
        VolumeModel m;
        m.medium = DryAir(lib);
        if (const YAML::Node medium = root["medium"]) {
            if (medium.IsScalar() && medium.Scalar() == "vacuum") {
                m.vacuum = true;
            } else if (medium.IsScalar()) {
                const std::string t = medium.Scalar();
                const std::optional<int32_t> row = FindMaterialRow(t);
                if (!row || *row < 1) p.fail(medium, "medium: unknown material '" + t + "' (or vacuum)");
                m.medium = *row == 122 ? DryAir(lib) : MaterialOfRow(lib, *row, std::nullopt);
            } else {
                OnlyKeys(p, medium, "medium", {"material", "density"});
                NeedKeys(p, medium, "medium", {"material"});
                const std::string t = Text(p, medium["material"], "medium.material");
                if (t == "vacuum") {
                    m.vacuum = true;
                } else if (!medium["density"] && FindMaterialRow(t) == std::optional<int32_t>(122)) {
                    m.medium = DryAir(lib);
                } else {
                    m.medium = MaterialFrom(lib, p, medium, "medium");
                }
            }
        }
        if (const YAML::Node b = root["buildup"]) {
            const std::string t = Text(p, b, "buildup");
            if (t == "none") {
                m.buildup = {BuildupChoice::kNone, 0};
            } else if (t == "broder") {
                // Broder's rule needs the bodies in their order along each
                // ray; the volume integration does not follow it yet.
                p.fail(b, "buildup: broder is offered by radphys dose and shielded_dose_rate (slab layers); a "
                          "model takes auto, none or a material");
            } else if (t != "auto") {
                const std::optional<int32_t> row = FindMaterialRow(t);
                if (!row || *row < 1) p.fail(b, "buildup: unknown material '" + t + "' (a material, none, or leave it out)");
                try {
                    m.buildupMaterial = MaterialOfRow(lib, *row, 1.0);
                } catch (const InputError& e) {
                    p.fail(b, std::string("buildup: ") + e.what());
                }
                if (const GpMaterial* gp = FindGpMaterial(*row)) m.buildupMaterial.name = gp->name;
                m.buildup = {BuildupChoice::kMaterial, *row};
            }
        }
        if (const YAML::Node r = root["response"]) {
            const std::string t = Text(p, r, "response");
            if (const std::optional<Response> named = ResponseFromName(t)) {
                m.response = *named;
            } else {
                p.fail(r, "response: '" + t + "' is not one of " + ResponseChoices());
            }
        }
        if (const YAML::Node t = root["tolerance"]) {
            std::string s = Text(p, t, "tolerance");
            double scale = 1;
            if (!s.empty() && s.back() == '%') {
                s.pop_back();
                scale = 0.01;
            }
            double v = 0;
            try {
                v = ParsePlainNumber(s, "tolerance") * scale;
            } catch (const InputError& e) {
                p.fail(t, e.what());
            }
            if (!(v >= 1e-6 && v < 1)) p.fail(t, "tolerance: between 1e-6 and 1 (0.005 or \"0.5 %\")");
            m.tolerance = v;
        }
        if (const YAML::Node b = root["ray-budget"]) {
            // Bounds the work of a run: each source spends at most this many
            // rays on each detector (its first estimate is always made). Lower
            // than the default for a quick look at a large map.
            double v = 0;
            try {
                v = ParsePlainNumber(Text(p, b, "ray-budget"), "ray-budget");
            } catch (const InputError& e) {
                p.fail(b, e.what());
            }
            if (!(v >= 1 && v <= static_cast<double>(kMaxRaysPerSource)) || v != std::floor(v)) {
                p.fail(b, "ray-budget: a whole number of rays per source and detector, 1 to " +
                              std::to_string(kMaxRaysPerSource));
            }
            m.rayBudget = static_cast<long long>(v);
        }
        if (const YAML::Node d = root["daughters"]) {
            const std::string t = Text(p, d, "daughters");
            if (t == "true" || t == "yes") {
                m.daughters = true;
            } else if (t == "false" || t == "no") {
                m.daughters = false;
            } else {
                p.fail(d, "daughters: true or false");
            }
        }
        const YAML::Node sources = root["sources"];
        if (!sources || !sources.IsSequence() || sources.size() == 0) p.fail(sources ? sources : root, "sources: a list of at least one source");
        for (size_t k = 0; k < sources.size(); ++k) m.sources.push_back(SourceFrom(lib, p, sources[k], k));
        if (const YAML::Node shields = root["shields"]) {
            if (!shields.IsSequence()) p.fail(shields, "shields: a list of shields");
            for (size_t k = 0; k < shields.size(); ++k) m.shields.push_back(ShieldFrom(lib, p, shields[k], k));
        }
        const YAML::Node detectors = root["detectors"];
        if (!detectors) p.fail(root, "detectors: missing (a list of points [x, y, z] in cm, or a grid)");
        DetectorsFrom(p, detectors, m);
        CheckModel(m);
        return m;
    } catch (const YAML::Exception& e) {
        // What the checks above missed: a plain message, never yaml-cpp's
        // own words for its node types.
        const std::string where = e.mark.is_null() ? name : name + ":" + std::to_string(e.mark.line + 1);
        throw InputError(where + ": a value of the wrong kind, or a key missing, here");
    }
}

VolumeModel ReadModelFile(const RadphysLibrary& lib, const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw InputError("cannot read the model file '" + path + "'");
    std::ostringstream text;
    text << in.rdbuf();
    return ParseModel(lib, text.str(), path);
}

}  // namespace radphys::host
