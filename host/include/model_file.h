// The model file: a volume model (volume_model.h) written in YAML, block or
// JSON flow style, read with yaml-cpp. One reader for every host: the
// command line calls it, Python through the C interface.
//
//   medium: {material: air, density: 0.00122}    # or: vacuum
//   buildup: iron          # a material, none, or left out for the default rule
//   response: exposure     # h10 (default) | effective-AP .. -ISO | tissue | air-kerma | exposure
//   tolerance: 0.005       # relative, or "0.5 %"
//   daughters: true        # nuclides bring their descendants in equilibrium
//   sources:
//     - {shape: cylinder, center: [0, 0, 54], axis: z, radius: 154, length: 108,
//        material: water, density: 1.0, photons: [[0.4, 3.2e13], [0.8, 5.6e13]]}
//     - {shape: box, center: [0, 0, 0], dimensions: [60, 60, 90], material: concrete,
//        nuclides: {Cs-137: 37 GBq}}
//     - {shape: cylinder, axis: z, radius: 28, length: 88, material: concrete,
//        nuclides: drum-17.csv, decay: 10 y}    # an inventory file, decayed
//   shields:
//     - {shape: slab, axis: x, from: 220, to: 311, material: concrete, density: 2.4}
//   detectors:
//     - [311, 0, 54]
//   # or a grid: detectors: {grid: {x: [-200, 200, 41], y: [-200, 200, 41], z: 100}}
//
// Lengths are cm when bare, or strings with a unit ("2 m"); photon energies
// MeV when bare ("662 keV" accepted); photon rates per second; activities Bq
// when bare ("37 GBq" accepted); densities g/cm3. A material without a
// density takes its nominal one; a source without a material is a void.
// Materials are read as everywhere (material_resolver.h): names, steels,
// formulas and mixtures by mass (a formula or mixture with its density).
// A source's `nuclides` may name an inventory file (inventory_csv.h; a
// relative name is taken beside the model file), and `decay` (a time with
// its unit) decays the source's nuclides first, every daughter grown in:
// the drum as it will be after storage.
#pragma once

#include <cstddef>
#include <string>

#include "library.h"
#include "volume_model.h"

namespace radphys::host {

// Most detector points one model may ask for (a grid of 1001 x 1001).
inline constexpr size_t kMaxModelDetectors = 1002001;

// What one model file may hold. Every count is checked while the file is read,
// before anything is computed, and a refusal names the limit and the way to
// raise it (`radphys model --limit NAME=N`). The defaults are far above any
// model a person writes and keep the reader's memory near 100 times the
// file's size at most (docs/volume_sources.md, "Limits"). The YAML values
// after aliases are expanded and the nesting depth are bounded by the
// counts themselves and are not raised separately.
struct ModelLimits {
    size_t fileBytes = size_t{16} << 20;         // file-size: the model text (16 MiB)
    size_t sources = 1000;                        // sources
    size_t shields = 1000;                        // shields
    size_t photonLines = 10000;                   // photon-lines: listed lines, all sources together
    size_t nuclides = 1000;                       // nuclides: listed nuclides, all sources together
    size_t listedDetectors = 100000;              // detectors: a list of points
    size_t gridPoints = kMaxModelDetectors;       // grid-points: the points of a grid
    // YAML values a model of these counts needs at most (each alias counted
    // as the values it stands for): what an alias bomb runs into.
    size_t yamlValues() const {
        return 4 * listedDetectors + 3 * photonLines + 2 * nuclides + 64 * (sources + shields) + 4096;
    }
};

// The deepest nesting of lists and maps a model may have (one needs 5).
inline constexpr size_t kMaxModelNesting = 64;

// Sets one limit from "NAME=N" (the names in the comments above; file-size
// also takes "64 MB"); throws InputError for an unknown name or a value that
// is not a whole number of at least 1.
void SetModelLimit(ModelLimits& limits, const std::string& nameEqualsValue);

// Reads the model in `text`; `name` (the file's name) leads every message.
// Throws InputError with "NAME:LINE: what is wrong" for YAML that does not
// parse, an unknown key, shape, axis or material, a value of the wrong kind,
// and (through CheckModel's labels, which carry the line) sizes, overlaps
// and detectors inside bodies. With `check` false the model is read but
// not checked (CheckModel is left to the caller): a drawing of the geometry
// shows the bodies that overlap.
VolumeModel ParseModel(const RadphysLibrary& lib, const std::string& text, const std::string& name,
                       const ModelLimits& limits = {}, bool check = true);

// Reads the file at `path`: a regular file (a directory, FIFO or device is
// refused by name) of at most limits.fileBytes. InputError when it cannot be
// read.
VolumeModel ReadModelFile(const RadphysLibrary& lib, const std::string& path, const ModelLimits& limits = {});

}  // namespace radphys::host
