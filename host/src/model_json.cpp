/*
 * Turns a volume shielding model and its dose results into JSON text, and turns YAML model text
 * into JSON. The builders work by string concatenation, and every string and number goes through
 * JsonString or JsonNumber. Each source and shield object starts from one common head, gets fields
 * for its shape, and is closed by a material tail. The rates object joins per-detector values with
 * notes from ModelNotes and VolumeModelNotes. ModelErrorJson reads a reader or check message back
 * into a line and a key, and YamlTextAsJson walks the loaded YAML tree recursively with a depth
 * cap.
 */
#include "model_json.h"

#include "dose_response.h"
#include "source_notes.h"

#include <yaml-cpp/yaml.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <regex>

#include "dose_response.h"
#include "host_error.h"
#include "point_kernel.h"
#include "result_units.h"
#include "source_notes.h"
#include "units.h"

namespace radphys::host {

std::string JsonString(const std::string& text) {
    std::string out = "\"";
    for (const char c : text) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (static_cast<unsigned char>(c) < 0x20) {
                    char buf[8];
                    // Six characters plus the terminator fit in the 8-byte buffer, since the value
                    // is at most 0x1f.
                    std::snprintf(buf, sizeof buf, "\\u%04x", static_cast<unsigned>(static_cast<unsigned char>(c)));
                    out += buf;
                } else {
                    out += c;
                }
        }
    }
    return out + "\"";
}

// JSON has no NaN or infinity, so those are written as null and only finite values go through
// RoundTripNumber.
std::string JsonNumber(double value) { return std::isfinite(value) ? RoundTripNumber(value) : "null"; }

namespace {

std::string Triple(Vec3 v) { return "[" + JsonNumber(v.x) + "," + JsonNumber(v.y) + "," + JsonNumber(v.z) + "]"; }

std::string List(const std::vector<double>& v) {
    std::string out = "[";
    for (size_t k = 0; k < v.size(); ++k) {
        if (k) out += ",";
        out += JsonNumber(v[k]);
    }
    return out + "]";
}

// The line a label names: "source 2 (box, model:9)" -> 9; 0 when none.
int LabelLine(const std::string& label) {
    static const std::regex line(":([0-9]+)\\)$");
    std::smatch m;
    return std::regex_search(label, m, line) ? std::atoi(m[1].str().c_str()) : 0;
}

// The object is left open: callers append shape fields, and Material appends the closing brace. A
// label with no trailing line number gives "line":null.
std::string Common(const char* role, const std::string& label, const char* shape, Vec3 center) {
    const int line = LabelLine(label);
    return std::string("{\"role\":\"") + role + "\",\"label\":" + JsonString(label) +
           ",\"line\":" + (line > 0 ? std::to_string(line) : "null") + ",\"shape\":\"" + shape +
           "\",\"center\":" + Triple(center);
}

std::string Material(bool filled, const ShieldMaterial& m) {
    // Every source and shield object is closed here; an unfilled source still gets material and
    // density keys, both null.
    if (!filled) return ",\"material\":null,\"density\":null}";
    return ",\"material\":" + JsonString(m.name) + ",\"density\":" + JsonNumber(m.density) + "}";
}

std::string SourceJson(const VolumeSource& s) {
    std::string out = Common("source", s.label, SourceShapeName(s.shape), s.center);
    // A point adds nothing beyond the common head; line and cylinder share axis and length, and
    // only the cylinder adds a radius.
    switch (s.shape) {
        case SourceShape::kPoint: break;
        case SourceShape::kLine:
        case SourceShape::kCylinder:
            out += ",\"axis\":\"" + std::string(AxisName(s.axis)) + "\",\"length\":" + JsonNumber(s.length);
            if (s.shape == SourceShape::kCylinder) out += ",\"radius\":" + JsonNumber(s.radius);
            break;
        case SourceShape::kDisk:
            out += ",\"axis\":\"" + std::string(AxisName(s.axis)) + "\",\"radius\":" + JsonNumber(s.radius);
            break;
        case SourceShape::kBox: out += ",\"dimensions\":" + Triple(s.dimensions); break;
        case SourceShape::kSphere: out += ",\"radius\":" + JsonNumber(s.radius); break;
    }
    return out + Material(s.filled, s.material);
}

std::string ShieldJson(const ShieldPiece& s) {
    std::string out = Common("shield", s.label, ShieldShapeName(s.shape), s.center);
    switch (s.shape) {
        case ShieldShape::kSlab:
            out += ",\"axis\":\"" + std::string(AxisName(s.axis)) + "\",\"from\":" + JsonNumber(s.from) +
                   ",\"to\":" + JsonNumber(s.to);
            break;
        case ShieldShape::kCylinderShell:
            out += ",\"axis\":\"" + std::string(AxisName(s.axis)) + "\",\"length\":" + JsonNumber(s.length);
            // A cylinder shell writes axis and length, then falls through to the inner and outer
            // radii it shares with the sphere shell.
            [[fallthrough]];
        case ShieldShape::kSphereShell:
            out += ",\"innerRadius\":" + JsonNumber(s.innerRadius) + ",\"outerRadius\":" + JsonNumber(s.outerRadius);
            break;
        case ShieldShape::kBox: out += ",\"dimensions\":" + Triple(s.dimensions); break;
    }
    // Shields have no filled flag, so their material is always written.
    return out + Material(true, s.material);
}

std::string GridJson(const VolumeModel& m) {
    // Only gridX decides whether a grid exists; gridY and gridZ are listed as they stand.
    if (m.gridX.empty()) return "null";
    return "{\"x\":" + List(m.gridX) + ",\"y\":" + List(m.gridY) + ",\"z\":" + List(m.gridZ) + "}";
}

// A fraction of 0.005 becomes FormatNumber(0.5, 2) followed by " %".
std::string Percent(double fraction) { return FormatNumber(100 * fraction, 2) + " %"; }

}  // namespace

std::string ModelGeometryJson(const VolumeModel& m) {
    std::string out = "{\"medium\":";
    // Medium is either the bare string "vacuum" or an object with material and density, so readers
    // of this JSON must accept both types.
    out += m.vacuum ? "\"vacuum\"" : "{\"material\":" + JsonString(m.medium.name) + ",\"density\":" +
                                         JsonNumber(m.medium.density) + "}";
    out += ",\"sources\":[";
    for (size_t k = 0; k < m.sources.size(); ++k) out += (k ? "," : "") + SourceJson(m.sources[k]);
    out += "],\"shields\":[";
    for (size_t k = 0; k < m.shields.size(); ++k) out += (k ? "," : "") + ShieldJson(m.shields[k]);
    out += "],\"detectors\":[";
    // With a grid the detector array stays empty; the points are then described by the grid field
    // alone.
    if (m.gridX.empty()) {
        for (size_t k = 0; k < m.detectors.size(); ++k) out += (k ? "," : "") + Triple(m.detectors[k]);
    }
    return out + "],\"grid\":" + GridJson(m) + "}";
}

std::string BuildupRuleText(const VolumeModel& m) {
    switch (m.buildup.kind) {
        case BuildupChoice::kNone: return "none";
        case BuildupChoice::kMaterial: return "as asked: " + m.buildupMaterial.name;
        case BuildupChoice::kBroder: return "Broder's rule over the layers";
        // Any kind not listed above, not only one named kind, gets this text.
        default: return "per ray and line, the material with the largest share of the mean free paths";
    }
}

std::vector<std::string> ModelNotes(const VolumeModel& m, const VolumeDoseResult& r) {
    std::vector<std::string> notes;
    int unconverged = 0;
    // Each detector whose converged flag is false adds 1.
    for (const DetectorDose& d : r.detectors) unconverged += !d.converged;
    if (unconverged > 0) {
        notes.push_back("warning: " + std::to_string(unconverged) + " detector(s) did not reach the tolerance of " +
                        Percent(m.tolerance) + " within " + std::to_string(m.rayBudget) +
                        " rays per source; the tolerance column gives the change between the last two refinements");
    }
    if (m.gridPointsLeftOut > 0) {
        notes.push_back("note: " + std::to_string(m.gridPointsLeftOut) +
                        " grid point(s) inside a source or a shield left out");
    }
    // Bounding by both sizes keeps either vector from being indexed past its end; labels come from
    // the model and counts from the result at the same index.
    for (size_t k = 0; k < r.sources.size() && k < m.sources.size(); ++k) {
        if (r.sources[k].droppedLines > 0) {
            notes.push_back("note: " + m.sources[k].label + ": " + std::to_string(r.sources[k].droppedLines) +
                            " line(s) at or below 1 keV left out");
        }
    }
    return notes;
}

std::string ModelRatesJson(const VolumeModel& m, const VolumeDoseResult& r) {
    std::string out = "{\"unit\":" + JsonString(ResponseUnit(r.response)) +
                      ",\"response\":" + JsonString(ResponseName(r.response)) +
                      ",\"responseKey\":" + JsonString(ResponseKey(r.response)) +
                      ",\"responseDescription\":" + JsonString(ResponseDescription(r.response)) +
                      ",\"tolerance\":" + JsonNumber(r.tolerance) + ",\"buildupRule\":" + JsonString(BuildupRuleText(m)) +
                      ",\"detectors\":[";
    for (size_t k = 0; k < r.detectors.size(); ++k) {
        const DetectorDose& d = r.detectors[k];
        out += std::string(k ? "," : "") + "{\"x\":" + JsonNumber(d.at.x) + ",\"y\":" + JsonNumber(d.at.y) +
               ",\"z\":" + JsonNumber(d.at.z) + ",\"total\":" + JsonNumber(d.total) +
               ",\"uncollided\":" + JsonNumber(d.uncollided) + ",\"tolerance\":" + JsonNumber(d.toleranceReached) +
               ",\"converged\":" + (d.converged ? "true" : "false") + ",\"buildup\":" + JsonString(d.buildupMaterial) +
               "}";
    }
    out += "],\"grid\":" + GridJson(m) + ",\"gridPointsLeftOut\":" + std::to_string(m.gridPointsLeftOut) + ",\"notes\":[";
    std::vector<std::string> notes = ModelNotes(m, r);
    // What the photon dose rate leaves out (fission neutrons,
    // bremsstrahlung, lines below the response's data), as the command says.
    for (const std::string& n : VolumeModelNotes(m, r)) notes.push_back("note: " + n);
    for (size_t k = 0; k < notes.size(); ++k) out += (k ? "," : "") + JsonString(notes[k]);
    return out + "]}";
}

std::string ModelErrorJson(const std::string& message, const std::string& name) {
    // "NAME:LINE: KEY: what" from the reader; the checks name a body by its
    // label, "source 2 (box, NAME:9): ...", which carries the line too.
    int line = 0;
    std::string key;
    const std::string lead = name + ":";
    // Example: name "model" and message "model:12: sources: must be a list". k stops after "12",
    // the ": " matches, line becomes 12, rest is "sources: must be a list" and key is "sources".
    if (message.compare(0, lead.size(), lead) == 0) {
        size_t k = lead.size();
        while (k < message.size() && std::isdigit(static_cast<unsigned char>(message[k]))) ++k;
        // k > lead.size() requires at least one digit, and the ": " check rejects text like
        // "model:12x".
        if (k > lead.size() && message.compare(k, 2, ": ") == 0) {
            line = std::atoi(message.substr(lead.size(), k - lead.size()).c_str());
            const std::string rest = message.substr(k + 2);
            const size_t colon = rest.find(": ");
            // "not valid YAML: ..." names no key: the text itself is broken there.
            if (colon != std::string::npos && rest.compare(0, colon, "not valid YAML") != 0) key = rest.substr(0, colon);
        }
    }
    if (line == 0) {
        static const std::regex labelled("^((?:source|shield|detector) [0-9]+) \\([^)]*:([0-9]+)\\)");
        std::smatch m;
        if (std::regex_search(message, m, labelled)) {
            key = m[1].str();
            line = std::atoi(m[2].str().c_str());
        }
    }
    // A key such as "source 2" contains a space but has no " (", so it is kept. A key like "source
    // 2 (box, model:9)" is cut to "source 2". Anything still longer than 60 characters becomes
    // null.
    if (key.size() > 60 || key.find(' ') != std::string::npos) {
        // "source 2 (box, model:9)" as a key is the body's name without its place.
        const size_t paren = key.find(" (");
        if (paren != std::string::npos) key = key.substr(0, paren);
        if (key.size() > 60) key.clear();
    }
    return "{\"error\":{\"line\":" + (line > 0 ? std::to_string(line) : std::string("null")) +
           ",\"key\":" + (key.empty() ? std::string("null") : JsonString(key)) + ",\"message\":" + JsonString(message) +
           "}}";
}

namespace {

bool PlainNumber(const std::string& s) {
    if (s.empty()) return false;
    // Accepts forms like "7", "-1.", ".5" and "2.5e-3"; "inf", "nan", "0x10" and "1_000" do not
    // match and stay strings.
    static const std::regex number("^[-+]?([0-9]+\\.?[0-9]*|\\.[0-9]+)([eE][-+]?[0-9]+)?$");
    return std::regex_match(s, number);
}

void Emit(const YAML::Node& n, std::string& out, int depth) {
    // Caps recursion so a deeply nested document ends in an InputError rather than exhausting the
    // stack.
    if (depth > 64) throw InputError("the model is nested more than 64 levels deep");
    switch (n.Type()) {
        case YAML::NodeType::Map: {
            out += "{";
            bool first = true;
            for (const auto& kv : n) {
                // Keys are written in the node's iteration order, each as a quoted string via its
                // scalar text.
                out += (first ? "" : ",") + JsonString(kv.first.Scalar()) + ":";
                first = false;
                Emit(kv.second, out, depth + 1);
            }
            out += "}";
            return;
        }
        case YAML::NodeType::Sequence: {
            out += "[";
            for (size_t k = 0; k < n.size(); ++k) {
                if (k) out += ",";
                Emit(n[k], out, depth + 1);
            }
            out += "]";
            return;
        }
        case YAML::NodeType::Scalar: {
            const std::string& s = n.Scalar();
            // A quoted scalar such as "12" or "true" therefore stays a JSON string instead of
            // becoming a number or boolean.
            if (n.Tag() == "!") {  // quoted: a string as written
                out += JsonString(s);
            } else if (PlainNumber(s) && std::isfinite(std::strtod(s.c_str(), nullptr))) {
                out += RoundTripNumber(std::strtod(s.c_str(), nullptr));
            } else if (s == "true" || s == "false") {
                out += s;
            } else if (s == "null" || s == "~") {
                out += "null";
            } else {
                out += JsonString(s);
            }
            return;
        }
        // Any other node type, such as the null root of an empty document, is written as null.
        default: out += "null"; return;
    }
}

}  // namespace

std::string YamlTextAsJson(const std::string& text, const std::string& name) {
    YAML::Node root;
    try {
        root = YAML::Load(text);
    } catch (const YAML::Exception& e) {
        // The mark's line is zero-based, so 1 is added. The result, "NAME:LINE: not valid YAML:
        // ...", is a form ModelErrorJson reads back as a line with no key.
        const std::string where = e.mark.is_null() ? name : name + ":" + std::to_string(e.mark.line + 1);
        throw InputError(where + ": not valid YAML: " + e.msg);
    }
    std::string out;
    Emit(root, out, 0);
    return out;
}

}  // namespace radphys::host
