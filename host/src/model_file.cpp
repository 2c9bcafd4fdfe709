/*
 * Reads a radiation model from YAML text into a VolumeModel: sources, shields, detector points and
 * run settings. Every refusal is an InputError naming the file and, where it can, the line.
 * ReadModelFile checks what the path names and how large it is before reading. ParseModel then
 * refuses oversized text and NUL bytes, and lets ShapeScan walk the parser's events to bound
 * documents, nesting and alias-expanded values before YAML::Load builds any node. The top-level
 * keys are read in a fixed order: sources share one Budget of photon lines and nuclides, then
 * shields, then detectors, whose grid points are tested against the sources and shields already
 * read. SetModelLimit changes the ModelLimits that all these checks read.
 */
#include "model_file.h"

#include <sys/stat.h>
#include <yaml-cpp/eventhandler.h>
#include <yaml-cpp/yaml.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "buildup_gp.h"
#include "decay_inputs.h"
#include "decayed_inventory.h"
#include "inventory_csv.h"
#include "host_error.h"
#include "material_densities.h"
#include "material_resolver.h"
#include "materials.h"
#include "nuclide_names.h"
#include "shown_text.h"
#include "units.h"

namespace radphys::host {

namespace {

// Where a node stands, for messages: "model.yaml:12".
struct Place {
    // A reference: the name string must outlive the Place. ParseModel builds it from its own
    // argument.
    const std::string& file;
    std::string at(const YAML::Node& n) const {
        if (!n.IsDefined()) return file;  // a key that is not there has no place
        const YAML::Mark m = n.Mark();
        return m.line >= 0 ? file + ":" + std::to_string(m.line + 1) : file;
    }
    [[noreturn]] void fail(const YAML::Node& n, const std::string& what) const {
        // It always throws. Helpers such as Number and AxisOf can therefore end on a fail call
        // without a return.
        throw InputError(at(n) + ": " + what);
    }
};

// Divides by 1 048 576, so 1 572 864 bytes is 1.5 MB before formatting.
std::string Megabytes(double bytes) { return FormatNumber(bytes / (1 << 20), 3) + " MB"; }

// The limits of a model and what the reader has taken of them so far.
struct Budget {
    const ModelLimits& limits;
    // These are running totals over all sources of one model, not per source.
    size_t photonLines = 0, nuclides = 0;
};

// "... (limit 'sources', 1000; radphys model --limit sources=N raises it)"
std::string LimitText(const char* name, const std::string& value) {
    // Example: LimitText("sources", 1000) gives "(the limit 'sources' is 1000; radphys model
    // --limit sources=N raises it)".
    return "(the limit '" + std::string(name) + "' is " + value + "; radphys model --limit " + name + "=N raises it)";
}
std::string LimitText(const char* name, size_t value) { return LimitText(name, std::to_string(value)); }

std::string Text(const Place& p, const YAML::Node& n, const std::string& key) {
    // An absent key is not a scalar either. It fails here, placed at the file name alone.
    if (!n.IsScalar()) p.fail(n, key + ": expected a single value");
    return n.Scalar();
}

double Number(const Place& p, const YAML::Node& n, const std::string& key) {
    const std::string s = Text(p, n, key);
    try {
        return ParsePlainNumber(s, key);
    } catch (const InputError& e) {
        // Adds the node's place to the parser's message. fail never returns.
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

// A coordinate or a face: within the model's reach, refused at its own line.
double Coordinate(const Place& p, const YAML::Node& n, const std::string& key) {
    // The unit has already been turned into cm here, so the bound applies to the value in cm.
    const double v = Length(p, n, key);
    if (std::fabs(v) > kMaxModelCoordinateCm) {
        p.fail(n, key + ": " + FormatNumber(v) + " cm is beyond the 1e9 cm (10 000 km) from the origin that a "
                  "model may reach: double precision would lose faces and distances to rounding");
    }
    return v;
}

// A size: a length that must be positive, refused at its own line.
double Size(const Place& p, const YAML::Node& n, const std::string& key) {
    const double v = Length(p, n, key);
    // The negated test also refuses NaN. The size bound is twice the coordinate bound: a size may
    // span from -1e9 cm to +1e9 cm.
    if (!(v > 0) || !std::isfinite(v)) p.fail(n, key + ": must be a positive number of cm (got " + FormatNumber(v) + ")");
    if (v > 2 * kMaxModelCoordinateCm) {
        p.fail(n, key + ": " + FormatNumber(v) + " cm is beyond the 2e9 cm that a model's sizes may reach: double "
                  "precision would lose faces and distances to rounding");
    }
    return v;
}

Vec3 Triple(const Place& p, const YAML::Node& n, const std::string& key) {
    if (!n.IsSequence() || n.size() != 3) p.fail(n, key + ": expected three numbers [x, y, z] (cm)");
    // All three values are checked as coordinates, under the one key.
    return {Coordinate(p, n[0], key), Coordinate(p, n[1], key), Coordinate(p, n[2], key)};
}

Axis AxisOf(const Place& p, const YAML::Node& n) {
    const std::string s = Text(p, n, "axis");
    // Case is forgiven for the axis letters only.
    if (s == "x" || s == "X") return Axis::kX;
    if (s == "y" || s == "Y") return Axis::kY;
    if (s == "z" || s == "Z") return Axis::kZ;
    p.fail(n, "axis: '" + ShownText(s) + "' is not one of x, y, z");
}

// A map's key as text: YAML allows a list or a map as a key, a model does not.
std::string KeyName(const Place& p, const YAML::Node& key, const std::string& what) {
    // A key that is a list or a map is refused at the key's own line.
    if (!key.IsScalar()) p.fail(key, what + ": a key must be a name, not a list or a map");
    return key.Scalar();
}

// The keys a map may have; anything else is refused by name, and so is a
// key given twice (YAML forbids it; yaml-cpp would quietly use the first).
void OnlyKeys(const Place& p, const YAML::Node& map, const std::string& what, const std::set<std::string>& allowed) {
    if (!map.IsMap()) p.fail(map, what + ": expected a map of keys ({key: value, ...})");
    // Keys are tracked by their text, so a repeated key is found even though yaml-cpp would keep
    // only the first.
    std::set<std::string> seen;
    for (const auto& kv : map) {
        const std::string key = KeyName(p, kv.first, what);
        if (!seen.insert(key).second) p.fail(kv.first, what + ": '" + ShownText(key) + "' is given twice");
        if (!allowed.count(key)) {
            std::string list;
            // std::set keeps the allowed keys sorted, so the "known" list comes out in
            // alphabetical order.
            for (const std::string& k : allowed) list += (list.empty() ? "" : ", ") + k;
            p.fail(kv.first, what + ": unknown key '" + ShownText(key) + "' (known: " + list + ")");
        }
    }
}

// A file a model names: as written when absolute; else beside the model file
// when the model came from one, and in the working folder when it did not.
std::string FileBesideModel(const std::string& modelName, const std::string& file) {
    const std::filesystem::path named(file);
    if (named.is_absolute()) return file;
    // The error code absorbs a failure of the check. An unreadable or non-file model name leaves
    // the path relative to the working folder.
    std::error_code ec;
    const std::filesystem::path model(modelName);
    if (std::filesystem::is_regular_file(model, ec)) return (model.parent_path() / named).string();
    return file;
}

ShieldMaterial MaterialFrom(const RadphysLibrary& lib, const Place& p, const YAML::Node& map, const std::string& what) {
    const YAML::Node name = map["material"];
    const std::string text = Text(p, name, what + ".material");
    std::optional<double> density;
    // The density is read as a plain number in g/cm3. A unit is not taken here.
    if (map["density"]) density = Number(p, map["density"], what + ".density");
    try {
        // The reader of every entry point: names, engineering materials
        // (steel), formulas (H2O) and mixtures by mass.
        return ResolveShieldMaterial(lib, text, density, what).material;
    } catch (const InputError& e) {
        // The error points at the density line when there is one. Otherwise it points at the
        // material line.
        p.fail(map["density"] ? map["density"] : name, e.what());
    }
}

void NeedKeys(const Place& p, const YAML::Node& map, const std::string& what, std::initializer_list<const char*> keys) {
    for (const char* k : keys) {
        // A missing key has no line of its own, so the message points at the map that lacks it.
        if (!map[k]) p.fail(map, what + ": '" + std::string(k) + "' is missing");
    }
}

VolumeSource SourceFrom(const RadphysLibrary& lib, const Place& p, const YAML::Node& n, size_t index, Budget& budget) {
    // Sources are numbered from 1 in messages.
    const std::string what = "source " + std::to_string(index + 1);
    // Unknown keys are refused before missing ones are reported.
    OnlyKeys(p, n, what, {"shape", "center", "axis", "radius", "length", "dimensions", "material", "density", "photons", "nuclides",
                          "decay"});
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
    if (!known) p.fail(n["shape"], what + ": unknown shape '" + ShownText(shape) + "' (point, line, disk, box, cylinder, sphere)");
    // Example label: "source 2 (box, model.yaml:14)".
    s.label = what + " (" + shape + ", " + p.at(n) + ")";
    // Without a center, the VolumeSource's own default stays.
    if (n["center"]) s.center = Triple(p, n["center"], what + ".center");
    if (n["axis"]) s.axis = AxisOf(p, n["axis"]);
    // The switch lists the keys that each shape needs. The calls below then refuse keys that the
    // shape has no use for.
    switch (s.shape) {
        case SourceShape::kPoint: break;
        case SourceShape::kLine: NeedKeys(p, n, what, {"axis", "length"}); break;
        case SourceShape::kDisk: NeedKeys(p, n, what, {"axis", "radius"}); break;
        case SourceShape::kBox: NeedKeys(p, n, what, {"dimensions"}); break;
        case SourceShape::kCylinder: NeedKeys(p, n, what, {"axis", "radius", "length"}); break;
        case SourceShape::kSphere: NeedKeys(p, n, what, {"radius"}); break;
    }
    // A key is refused only when it is present. For example, a point with a radius fails at the
    // radius line.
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
        if (!d.IsSequence() || d.size() != 3) p.fail(d, what + ".dimensions: expected three numbers [x, y, z] (cm)");
        s.dimensions = {Size(p, d[0], what + ".dimensions"), Size(p, d[1], what + ".dimensions"),
                        Size(p, d[2], what + ".dimensions")};
    }
    if (n["material"]) {
        // Only a source with a material is marked as filled.
        s.filled = true;
        s.material = MaterialFrom(lib, p, n, what);
    } else if (n["density"]) {
        // A density has nothing to apply to without a material, so it is refused.
        p.fail(n["density"], what + ": a density without a material");
    }
    if (const YAML::Node photons = n["photons"]) {
        if (!photons.IsSequence()) p.fail(photons, what + ".photons: expected a list of [energy MeV, photons per second]");
        // The whole list is counted before any entry is read. A list over the limit fails without
        // its entries being parsed.
        budget.photonLines += photons.size();
        if (budget.photonLines > budget.limits.photonLines) {
            p.fail(photons, what + ".photons: the model lists more than " + std::to_string(budget.limits.photonLines) +
                                " photon lines in all its sources " + LimitText("photon-lines", budget.limits.photonLines));
        }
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
            // Both tests are negated, so NaN is refused as well. A rate of 0 is allowed.
            if (!(ev > 0) || !(rate >= 0)) {
                p.fail(pair, what + ".photons: the energy must be positive and the rate 0 or more");
            }
            s.photons.push_back({ev, rate});
        }
    }
    // Masses per nuclide. ActivitiesAfter later turns them back into activities, after any decay
    // time.
    std::vector<StartAmount> amounts;  // the nuclides as masses, for a decay time
    if (const YAML::Node nuclides = n["nuclides"]) {
        // Both the file form and the map form add to the one running total.
        const auto countNuclides = [&](size_t count) {
            budget.nuclides += count;
            if (budget.nuclides > budget.limits.nuclides) {
                p.fail(nuclides, what + ".nuclides: the model lists more than " + std::to_string(budget.limits.nuclides) +
                                     " nuclides in all its sources " + LimitText("nuclides", budget.limits.nuclides));
            }
        };
        if (nuclides.IsScalar()) {
            // An inventory file (NUCLIDE,AMOUNT[,UNIT] per row), beside the model.
            const std::string file = FileBesideModel(p.file, nuclides.Scalar());
            std::vector<InventoryRow> rows;
            try {
                rows = ReadInventoryCsv(lib, file);
            } catch (const std::runtime_error& e) {
                p.fail(nuclides, what + ".nuclides: " + e.what());
            }
            // A file is counted only after it has been read, because its row count is not known
            // before.
            countNuclides(rows.size());
            for (const InventoryRow& r : rows) amounts.push_back({r.id, r.grams});
        } else {
            if (!nuclides.IsMap())
                p.fail(nuclides, what + ".nuclides: expected a map {Cs-137: 37 GBq, ...} or an inventory file name");
            countNuclides(nuclides.size());
            for (const auto& kv : nuclides) {
                const std::string name = KeyName(p, kv.first, what + ".nuclides");
                const std::optional<NuclideIdentity> id = ParseNuclideName(name);
                if (!id) p.fail(kv.first, what + ".nuclides: '" + ShownText(name) + "' is not a nuclide name (Cs-137, Co-60, Ba-137m)");
                double bq = 0;
                try {
                    bq = ParseActivityBq(Text(p, kv.second, name), "activity of " + ShownText(name));
                } catch (const InputError& e) {
                    p.fail(kv.second, what + ".nuclides: " + e.what());
                }
                // The negated test also refuses NaN.
                if (!(bq >= 0)) p.fail(kv.second, what + ".nuclides: the activity of " + ShownText(name) + " must not be negative");
                // Zero activities stay in the list as given. Only positive ones also go into the
                // masses used by a decay time.
                s.nuclides.push_back({*id, bq});
                if (bq > 0) {
                    try {
                        // The activity is turned into a mass, so that decay can work from the
                        // amount of each nuclide.
                        amounts.push_back({*id, GramsOfAmount(lib, *id, Amount{bq, true, "Bq", false}, name)});
                    } catch (const std::runtime_error& e) {
                        p.fail(kv.first, what + ".nuclides: " + e.what());
                    }
                }
            }
        }
    }
    if (const YAML::Node d = n["decay"]) {
        // The inventory as it will be after this time, daughters grown in.
        if (!n["nuclides"]) p.fail(d, what + ".decay: a decay time needs nuclides to decay");
        double seconds = 0;
        try {
            const Quantity q = ParseQuantity(Text(p, d, what + ".decay"), Dimension::Time, what + ".decay");
            // A bare number is refused, because its unit would be a guess.
            if (q.bare) throw InputError(what + ".decay: give the time with its unit (10 y, 6 months as 0.5 y, 30 d)");
            seconds = q.value;
        } catch (const InputError& e) {
            p.fail(d, e.what());
        }
        if (!(seconds >= 0) || !std::isfinite(seconds)) p.fail(d, what + ".decay: the time must be 0 or more");
        try {
            // This replaces the nuclides read above with the decayed inventory, daughters
            // included.
            s.nuclides = ActivitiesAfter(lib, amounts, seconds);
        } catch (const std::runtime_error& e) {
            p.fail(d, what + ".decay: " + e.what());
        }
    } else if (n["nuclides"] && n["nuclides"].IsScalar()) {
        try {
            s.nuclides = ActivitiesAfter(lib, amounts, 0.0);
        } catch (const std::runtime_error& e) {
            p.fail(n["nuclides"], what + ".nuclides: " + e.what());
        }
    }
    // The test comes after decay, so it sees the inventory that will be used.
    if (s.photons.empty() && s.nuclides.empty()) p.fail(n, what + ": give photons or nuclides (it emits nothing)");
    return s;
}

ShieldPiece ShieldFrom(const RadphysLibrary& lib, const Place& p, const YAML::Node& n, size_t index) {
    const std::string what = "shield " + std::to_string(index + 1);
    if (!n.IsMap()) p.fail(n, what + ": expected a map of keys");
    // Here the keys are required before unknown keys are refused, because the allowed keys depend
    // on the shape.
    NeedKeys(p, n, what, {"shape", "material"});
    ShieldPiece s;
    const std::string shape = Text(p, n["shape"], what + ".shape");
    if (shape == "slab") {
        s.shape = ShieldShape::kSlab;
        OnlyKeys(p, n, what, {"shape", "axis", "from", "to", "material", "density"});
        NeedKeys(p, n, what, {"axis", "from", "to"});
        s.axis = AxisOf(p, n["axis"]);
        s.from = Coordinate(p, n["from"], what + ".from");
        s.to = Coordinate(p, n["to"], what + ".to");
    } else if (shape == "cylinder-shell" || shape == "sphere-shell") {
        // Both shells share center and radii. Only the cylinder has an axis and an optional
        // length.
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
        // The inner radius is read as a coordinate, so 0 is accepted. The check below only adds
        // the sign. The outer radius must be positive.
        s.innerRadius = Coordinate(p, n["inner-radius"], what + ".inner-radius");
        if (!(s.innerRadius >= 0)) p.fail(n["inner-radius"], what + ".inner-radius: must be 0 or more (cm)");
        s.outerRadius = Size(p, n["outer-radius"], what + ".outer-radius");
    } else if (shape == "box") {
        s.shape = ShieldShape::kBox;
        OnlyKeys(p, n, what, {"shape", "center", "dimensions", "material", "density"});
        NeedKeys(p, n, what, {"dimensions"});
        if (n["center"]) s.center = Triple(p, n["center"], what + ".center");
        const YAML::Node d = n["dimensions"];
        if (!d.IsSequence() || d.size() != 3) p.fail(d, what + ".dimensions: expected three numbers [x, y, z] (cm)");
        s.dimensions = {Size(p, d[0], what + ".dimensions"), Size(p, d[1], what + ".dimensions"),
                        Size(p, d[2], what + ".dimensions")};
    } else {
        p.fail(n["shape"], what + ": unknown shape '" + ShownText(shape) + "' (slab, cylinder-shell, sphere-shell, box)");
    }
    // The material is read after the shape, so shape errors are reported first.
    s.material = MaterialFrom(lib, p, n, what);
    s.label = what + " (" + shape + ", " + p.at(n) + ")";
    return s;
}

// One axis of a grid: a single value, or [from, to, count].
std::vector<double> GridAxis(const Place& p, const YAML::Node& n, const std::string& key, size_t most) {
    // A scalar is a single point on this axis.
    if (n.IsScalar()) return {Coordinate(p, n, key)};
    if (!n.IsSequence() || n.size() != 3) p.fail(n, key + ": a value, or [from, to, count]");
    const double from = Coordinate(p, n[0], key), to = Coordinate(p, n[1], key);
    const double count = Number(p, n[2], key + " count");
    // Written with negations, so NaN and fractions are refused as well. The count is also capped
    // by the grid-points limit.
    if (!(count >= 1 && count <= static_cast<double>(most)) || count != std::floor(count)) {
        p.fail(n[2], key + ": the count must be a whole number from 1 to " + std::to_string(most) + " " +
                         LimitText("grid-points", most));
    }
    const size_t c = static_cast<size_t>(count);
    std::vector<double> v;
    v.reserve(c);
    // Steps from `from` keep round values round (-60 to 60 in 7 gives -20,
    // not -20.000000000000007); the last point is `to` exactly, which
    // from + (to - from) need not be when the two differ greatly in size.
    for (size_t k = 0; k < c; ++k) {
        // step is NaN when c is 1, because it computes 0·0/0. The choice below never uses it in
        // that case. From 0 to 10 in 3 points gives 0, 5 and 10.
        const double step = (to - from) * static_cast<double>(k) / static_cast<double>(c - 1);
        v.push_back(c == 1 ? from : k + 1 == c ? to : from + step);
    }
    return v;
}

void DetectorsFrom(const Place& p, const YAML::Node& n, VolumeModel& m, const ModelLimits& limits) {
    if (n.IsMap()) {
        OnlyKeys(p, n, "detectors", {"grid"});
        NeedKeys(p, n, "detectors", {"grid"});
        const YAML::Node grid = n["grid"];
        OnlyKeys(p, grid, "detectors.grid", {"x", "y", "z"});
        NeedKeys(p, grid, "detectors.grid", {"x", "y", "z"});
        const size_t most = limits.gridPoints;
        const std::vector<double> xs = GridAxis(p, grid["x"], "grid x", most), ys = GridAxis(p, grid["y"], "grid y", most),
                                  zs = GridAxis(p, grid["z"], "grid z", most);
        // The product is taken in doubles, so three large counts cannot overflow before the
        // comparison. 100 × 100 × 100 = 1e6.
        const double points = static_cast<double>(xs.size()) * static_cast<double>(ys.size()) * static_cast<double>(zs.size());
        if (points > static_cast<double>(most)) {
            p.fail(grid, "detectors.grid: " + FormatNumber(points) + " points, more than " + std::to_string(most) + " " +
                             LimitText("grid-points", most));
        }
        // The axes are kept whole, even when some of their points are left out below.
        m.gridX = xs;
        m.gridY = ys;
        m.gridZ = zs;
        m.detectors.reserve(xs.size() * ys.size() * zs.size());
        // A map around a tank crosses the tank: points inside a source or
        // a shield are left out (and counted), not a reason to refuse the map.
        for (double z : zs) {
            for (double y : ys) {
                for (double x : xs) {
                    // DetectorProblem tests the point against the sources and shields already in
                    // m. Sources and shields must therefore be read before the detectors.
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
    // The list is counted before any point is read.
    if (n.size() > limits.listedDetectors) {
        p.fail(n, "detectors: " + std::to_string(n.size()) + " listed points, more than " +
                      std::to_string(limits.listedDetectors) + " " + LimitText("detectors", limits.listedDetectors) +
                      "; a grid maps up to " + std::to_string(limits.gridPoints) + " points from three lines");
    }
    m.detectors.reserve(n.size());
    m.detectorLabels.reserve(n.size());
    for (size_t k = 0; k < n.size(); ++k) {
        m.detectors.push_back(Triple(p, n[k], "detector " + std::to_string(k + 1)));
        // Labels run in parallel with detectors, index by index. A grid leaves detectorLabels
        // empty.
        m.detectorLabels.push_back("detector " + std::to_string(k + 1) + " (" + p.at(n[k]) + ")");
    }
}

// Walks the YAML events of the text before any node is built, and refuses
// what would cost without bound: a second document (it would be ignored),
// nesting deeper than a model needs (the parser recurses on it), and more
// values than a model of the largest allowed counts holds once each alias is
// counted as the values it stands for (a few lines of aliases of aliases can
// stand for billions of sources).
class ShapeScan : public YAML::EventHandler {
public:
    // name_ is a reference. The scan must not outlive the name it was given.
    ShapeScan(const std::string& name, size_t mostValues) : name_(name), most_(mostValues) {}

    void OnDocumentStart(const YAML::Mark& mark) override {
        if (++documents_ > 1) {
            fail(mark, "a model file is one YAML document; a second one begins here (after '---' or '...'); "
                       "put each model in a file of its own");
        }
    }
    void OnDocumentEnd() override {}
    void OnNull(const YAML::Mark& mark, YAML::anchor_t anchor) override { value(mark, anchor, 1); }
    void OnAlias(const YAML::Mark& mark, YAML::anchor_t anchor) override {
        // Closed values always have a size of at least 1, so a 0 marks an anchor that is still
        // open or was never seen.
        if (anchor >= sizes_.size() || sizes_[anchor] == 0) {
            fail(mark, "an alias inside the value it names (a loop): a model cannot refer to itself");
        }
        // An alias counts as every value its anchor holds. It passes anchor 0, so it defines no
        // anchor itself.
        value(mark, 0, sizes_[anchor]);
    }
    void OnScalar(const YAML::Mark& mark, const std::string&, YAML::anchor_t anchor, const std::string&) override {
        value(mark, anchor, 1);
    }
    void OnSequenceStart(const YAML::Mark& mark, const std::string&, YAML::anchor_t anchor,
                         YAML::EmitterStyle::value) override {
        open(mark, anchor);
    }
    void OnSequenceEnd() override { close(); }
    void OnMapStart(const YAML::Mark& mark, const std::string&, YAML::anchor_t anchor, YAML::EmitterStyle::value) override {
        open(mark, anchor);
    }
    void OnMapEnd() override { close(); }

private:
    struct Open {
        YAML::anchor_t anchor;
        size_t valuesBefore;
    };

    [[noreturn]] void fail(const YAML::Mark& mark, const std::string& what) const {
        throw InputError((mark.line >= 0 ? name_ + ":" + std::to_string(mark.line + 1) : name_) + ": " + what);
    }
    void count(const YAML::Mark& mark, size_t n) {
        // Compares with the room that is left, so values_ + n cannot overflow. values_ never
        // passes most_.
        if (n > most_ - values_) {
            fail(mark, "the model holds more than " + std::to_string(most_) +
                           " YAML values, each alias counted as the values it repeats: more than a model of the "
                           "largest allowed counts needs (radphys model --limit raises the counts)");
        }
        values_ += n;
    }
    void value(const YAML::Mark& mark, YAML::anchor_t anchor, size_t n) {
        count(mark, n);
        // Anchor 0 means the value has no anchor.
        if (anchor != 0) size(anchor) = n;
    }
    size_t& size(YAML::anchor_t anchor) {
        // Anchors not seen yet are filled with 0, which reads as "open or unknown".
        if (anchor >= sizes_.size()) sizes_.resize(anchor + 1, 0);
        return sizes_[anchor];
    }
    void open(const YAML::Mark& mark, YAML::anchor_t anchor) {
        // The depth is bounded before the container is counted or pushed.
        if (open_.size() >= kMaxModelNesting) {
            fail(mark, "lists and maps nested more than " + std::to_string(kMaxModelNesting) +
                           " deep (a model needs five levels)");
        }
        // A container counts as one value itself.
        count(mark, 1);
        if (anchor != 0) size(anchor) = 0;  // open: an alias to it now is a loop
        // valuesBefore excludes the container, so its size includes it. A map opened at 5 holding
        // two scalars closes at 8, which gives a size of 3.
        open_.push_back({anchor, values_ - 1});
    }
    void close() {
        // A close without an open is ignored.
        if (open_.empty()) return;
        const Open o = open_.back();
        open_.pop_back();
        if (o.anchor != 0) size(o.anchor) = values_ - o.valuesBefore;
    }

    const std::string& name_;
    const size_t most_;
    size_t values_ = 0;
    int documents_ = 0;
    std::vector<Open> open_;
    std::vector<size_t> sizes_;  // values per anchor; 0 while it is open
};

// Line (1-based) of byte `at` of `text`.
size_t LineOf(const std::string& text, size_t at) {
    size_t line = 1;
    for (size_t k = 0; k < at && k < text.size(); ++k) line += text[k] == '\n';
    return line;
}

}  // namespace

// Reads "name=value" from --limit. An unknown name is refused with the list of known ones. A known
// name without '=' is refused as having no value.
void SetModelLimit(ModelLimits& limits, const std::string& nameEqualsValue) {
    const size_t eq = nameEqualsValue.find('=');
    const std::string name = nameEqualsValue.substr(0, eq);
    const std::string text = eq == std::string::npos ? "" : nameEqualsValue.substr(eq + 1);
    const std::pair<const char*, size_t*> known[] = {{"sources", &limits.sources},
                                                     {"shields", &limits.shields},
                                                     {"photon-lines", &limits.photonLines},
                                                     {"nuclides", &limits.nuclides},
                                                     {"detectors", &limits.listedDetectors},
                                                     {"grid-points", &limits.gridPoints},
                                                     {"file-size", &limits.fileBytes}};
    for (const auto& [key, slot] : known) {
        if (name != key) continue;
        if (eq == std::string::npos) throw InputError("--limit " + name + ": give a value (" + name + "=N)");
        double v = 0;
        if (name == "file-size") {
            // A size in MB ("64", "64 MB", "1 GB").
            const std::string t = text;
            // A bare file size is read as MB.
            double scale = 1 << 20;
            std::string number = t;
            for (const auto& [unit, factor] : {std::pair{"GB", double(1 << 30)}, {"MB", double(1 << 20)}, {"kB", 1024.0}}) {
                const size_t at = t.find(unit);
                // A unit counts only at the end of the text. "64 MB" leaves "64 " at a scale of
                // 2^20, and "1 GB" gives 2^30.
                if (at != std::string::npos && at + std::strlen(unit) == t.size()) {
                    number = t.substr(0, at);
                    scale = factor;
                }
            }
            v = ParsePlainNumber(number, "--limit file-size") * scale;
            // Rounded down to whole bytes: "0.5 kB" becomes 512.
            v = std::floor(v);
        } else {
            v = ParsePlainNumber(text, "--limit " + name);
            if (v != std::floor(v)) throw InputError("--limit " + name + ": a whole number (got " + ShownText(text) + ")");
        }
        // Large enough for any machine, small enough that counts multiplied
        // together stay exact in a double and in size_t.
        if (!(v >= 1 && v <= 1e12)) throw InputError("--limit " + name + ": from 1 to 1e12 (got " + ShownText(text) + ")");
        *slot = static_cast<size_t>(v);
        // Each name sets one slot and stops the search.
        return;
    }
    throw InputError("--limit: unknown limit '" + ShownText(name) +
                     "' (sources, shields, photon-lines, nuclides, detectors, grid-points, file-size)");
}

VolumeModel ParseModel(const RadphysLibrary& lib, const std::string& text, const std::string& name,
                       const ModelLimits& limits, bool check) {
    const Place p{name};
    // The size is checked here as well, because text may reach this function without going through
    // ReadModelFile.
    if (text.size() > limits.fileBytes) {
        throw InputError(name + ": " + Megabytes(static_cast<double>(text.size())) + ", more than the " +
                         Megabytes(static_cast<double>(limits.fileBytes)) + " a model file may hold " +
                         LimitText("file-size", Megabytes(static_cast<double>(limits.fileBytes))));
    }
    // The NUL is reported with the line it is on.
    if (const size_t nul = text.find('\0'); nul != std::string::npos) {
        throw InputError(name + ":" + std::to_string(LineOf(text, nul)) +
                         ": a NUL character: a model file is text (YAML or JSON)");
    }
    YAML::Node root;
    try {
        std::istringstream in(text);
        YAML::Parser parser(in);
        // The scan makes its own pass and throws on the first excess. Only then does YAML::Load
        // parse the text a second time to build nodes.
        ShapeScan scan(name, limits.yamlValues());
        // Each call handles one document, until none is left.
        while (parser.HandleNextDocument(scan)) {
        }
        root = YAML::Load(text);
    } catch (const YAML::Exception& e) {
        // yaml-cpp counts lines from 0, so 1 is added.
        const std::string where = e.mark.is_null() ? name : name + ":" + std::to_string(e.mark.line + 1);
        throw InputError(where + ": not valid YAML: " + e.msg);
    }
    // A text holding only a scalar, a list or nothing at all is refused here.
    if (!root.IsMap()) throw InputError(name + ": a model is a map with sources, shields, detectors ...");
    try {
        OnlyKeys(p, root, "model",
                 {"medium", "buildup", "response", "tolerance", "ray-budget", "daughters", "sources", "shields", "detectors"});
        VolumeModel m;
        // Dry air is the medium unless medium says otherwise. vacuum is a flag beside it.
        m.medium = DryAir(lib);
        if (const YAML::Node medium = root["medium"]) {
            if (medium.IsScalar() && medium.Scalar() == "vacuum") {
                m.vacuum = true;
            } else if (medium.IsScalar()) {
                const std::string t = medium.Scalar();
                try {
                    m.medium = ResolveShieldMaterial(lib, t, std::nullopt, "medium").material;
                } catch (const InputError& e) {
                    // "vacuum" is added to the message as a further choice.
                    p.fail(medium, std::string(e.what()) + " (or vacuum)");
                }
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
                // Any material: one without GP data of its own (a mixture, a
                // steel) takes GP parameters by its equivalent atomic number.
                try {
                    // A density of 1.0 is passed, so a mixture or formula without a density of its
                    // own is not refused. Only its composition counts here.
                    m.buildupMaterial = ResolveShieldMaterial(lib, t, 1.0, "buildup").material;
                } catch (const InputError& e) {
                    p.fail(b, std::string(e.what()) + " (a material, none, or leave it out)");
                }
                // Build-up uses the first component's row. Only a single-row material takes its
                // name from the GP table.
                const int32_t row = m.buildupMaterial.components[0].row;
                if (m.buildupMaterial.components.size() == 1)
                    if (const GpMaterial* gp = FindGpMaterial(row)) m.buildupMaterial.name = gp->name;
                m.buildup = {BuildupChoice::kMaterial, row};
            }
        }
        if (const YAML::Node r = root["response"]) {
            const std::string t = Text(p, r, "response");
            if (const std::optional<Response> named = ResponseFromName(t)) {
                m.response = *named;
            } else {
                p.fail(r, "response: '" + ShownText(t) + "' is not one of " + ResponseChoices());
            }
        }
        if (const YAML::Node t = root["tolerance"]) {
            std::string s = Text(p, t, "tolerance");
            double scale = 1;
            // A trailing '%' scales by 0.01: "0.5%" gives 0.005.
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
            // The negated test also refuses NaN.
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
            // Both limits and the whole-number test are written as negations, so NaN is refused as
            // well.
            if (!(v >= 1 && v <= static_cast<double>(kMaxRaysPerSource)) || v != std::floor(v)) {
                p.fail(b, "ray-budget: a whole number of rays per source and detector, 1 to " +
                              std::to_string(kMaxRaysPerSource));
            }
            m.rayBudget = static_cast<long long>(v);
        }
        if (const YAML::Node d = root["daughters"]) {
            const std::string t = Text(p, d, "daughters");
            // The raw text is compared, so only these four spellings are accepted. "True" is
            // refused.
            if (t == "true" || t == "yes") {
                m.daughters = true;
            } else if (t == "false" || t == "no") {
                m.daughters = false;
            } else {
                p.fail(d, "daughters: true or false");
            }
        }
        const YAML::Node sources = root["sources"];
        // An absent key fails at the root. A key of the wrong kind, or an empty list, fails at its
        // own line.
        if (!sources || !sources.IsSequence() || sources.size() == 0) p.fail(sources ? sources : root, "sources: a list of at least one source");
        if (sources.size() > limits.sources) {
            p.fail(sources, "sources: " + std::to_string(sources.size()) + " sources, more than " +
                                std::to_string(limits.sources) + " " + LimitText("sources", limits.sources));
        }
        // One Budget spans all sources, so the photon-line and nuclide limits apply to the model
        // as a whole.
        Budget budget{limits};
        // Sources come first, then shields, then detectors. The detector grid needs both to leave
        // out points inside them.
        for (size_t k = 0; k < sources.size(); ++k) m.sources.push_back(SourceFrom(lib, p, sources[k], k, budget));
        if (const YAML::Node shields = root["shields"]) {
            if (!shields.IsSequence()) p.fail(shields, "shields: a list of shields");
            if (shields.size() > limits.shields) {
                p.fail(shields, "shields: " + std::to_string(shields.size()) + " shields, more than " +
                                    std::to_string(limits.shields) + " " + LimitText("shields", limits.shields));
            }
            for (size_t k = 0; k < shields.size(); ++k) m.shields.push_back(ShieldFrom(lib, p, shields[k], k));
        }
        const YAML::Node detectors = root["detectors"];
        if (!detectors) p.fail(root, "detectors: missing (a list of points [x, y, z] in cm, or a grid)");
        DetectorsFrom(p, detectors, m, limits);
        // CheckModel runs only when the caller asks for it.
        if (check) CheckModel(m);
        return m;
    } catch (const YAML::Exception& e) {
        // What the checks above missed: a plain message, never yaml-cpp's
        // own words for its node types.
        const std::string where = e.mark.is_null() ? name : name + ":" + std::to_string(e.mark.line + 1);
        // The line comes from yaml-cpp's mark when it has one.
        throw InputError(where + ": a value of the wrong kind, or a key missing, here");
    }
}

VolumeModel ReadModelFile(const RadphysLibrary& lib, const std::string& path, const ModelLimits& limits) {
    // What the path names is looked at before a byte is read: a directory
    // has no text, and a FIFO or a device (/dev/zero) could feed the reader
    // without end.
    struct stat st {};
    // stat runs before any open, so errno still holds the cause when the message is built.
    if (::stat(path.c_str(), &st) != 0) {
        throw InputError("cannot read the model file '" + ShownText(path) + "': " + std::strerror(errno));
    }
    if (S_ISDIR(st.st_mode)) throw InputError("'" + ShownText(path) + "' is a directory, not a model file");
    if (!S_ISREG(st.st_mode)) {
        // Anything that is neither a directory, a regular file, a FIFO nor a socket is called a
        // device.
        const char* kind = S_ISFIFO(st.st_mode) ? "a FIFO (pipe)" : S_ISSOCK(st.st_mode) ? "a socket" : "a device";
        throw InputError("'" + ShownText(path) + "' is " + kind +
                         ", not a regular file: a model is read from a file, whose size is known before it is read");
    }
    // This refuses a file that is too large before any of it is read.
    if (static_cast<unsigned long long>(st.st_size) > limits.fileBytes) {
        throw InputError(ShownText(path) + ": " + Megabytes(static_cast<double>(st.st_size)) + ", more than the " +
                         Megabytes(static_cast<double>(limits.fileBytes)) + " a model file may hold " +
                         LimitText("file-size", Megabytes(static_cast<double>(limits.fileBytes))));
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) throw InputError("cannot read the model file '" + ShownText(path) + "'");
    // At most one byte beyond the limit: a file that grows while it is read
    // is still refused by ParseModel rather than read without end.
    std::string text;
    char chunk[1 << 16];
    // The loop stops once the text passes the limit. ParseModel then refuses it by its size.
    while (text.size() <= limits.fileBytes && in.read(chunk, sizeof chunk).gcount() > 0) {
        text.append(chunk, static_cast<size_t>(in.gcount()));
    }
    // The path also serves as the model's name, so files it names are looked for beside it.
    return ParseModel(lib, text, path, limits);
}

}  // namespace radphys::host
