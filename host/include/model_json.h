// A volume model, its geometry and its dose rates as JSON: what the web
// page's API answers and what Python's Model.to_json() hands out. Numbers
// are written in full precision (the shortest text that reads back to the
// same double), so a rate read from the JSON is the double `radphys model`
// computed, bit for bit.
#pragma once

#include <string>
#include <vector>

#include "volume_dose.h"
#include "volume_model.h"

namespace radphys::host {

// A JSON string literal (quotes, escapes; bytes of UTF-8 pass as they are).
std::string JsonString(const std::string& text);

// A JSON number in full precision; null for NaN and the infinities, which
// JSON cannot carry.
std::string JsonNumber(double value);

// The bodies as a drawing needs them, without computing a dose:
//   {"medium": ..., "sources": [BODY...], "shields": [BODY...],
//    "detectors": [[x, y, z]...], "grid": {"x": [...], "y": [...], "z": [...]} | null}
// BODY: {"role", "label", "line", "shape", "center", "axis", "radius", "length",
// "dimensions", "from", "to", "innerRadius", "outerRadius", "material", "density"}
// (the keys the shape has). For a grid, "detectors" is empty and "grid"
// gives its axes (the page draws its extent).
std::string ModelGeometryJson(const VolumeModel& m);

// The rates of a run: {"unit", "response", "tolerance", "buildupRule",
// "detectors": [{"x", "y", "z", "total", "uncollided", "tolerance",
// "converged", "buildup"}...], "grid": ... | null, "gridPointsLeftOut", "notes": [...]}.
// The notes are the command's notes and warnings, word for word.
std::string ModelRatesJson(const VolumeModel& m, const VolumeDoseResult& r);

// The notes `radphys model` prints after its table: detectors short of the
// tolerance, grid points left out, lines at or below 1 keV left out.
std::vector<std::string> ModelNotes(const VolumeModel& m, const VolumeDoseResult& r);

// How the build-up factor was chosen, in words ("none", "as asked", ...).
std::string BuildupRuleText(const VolumeModel& m);

// A model reader's message ("model:12: tolerance: between ...") taken apart
// for a page that marks the line: {"error": {"line": 12 | null, "key":
// "tolerance" | null, "message": the message as it stands}}. `name` is the
// name the text was read under.
std::string ModelErrorJson(const std::string& message, const std::string& name);

// The YAML (or JSON) text of a model as JSON: maps, lists and scalars as
// written; a plain scalar that reads as a number becomes a number, true and
// false booleans, null and ~ null; quoted scalars stay strings. Throws
// InputError ("NAME:LINE: not valid YAML: ...") for text that does not parse.
std::string YamlTextAsJson(const std::string& text, const std::string& name);

}  // namespace radphys::host
