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
#pragma once

#include <string>

#include "library.h"
#include "volume_model.h"

namespace radphys::host {

// Most detector points one model may ask for (a grid of 1001 x 1001).
inline constexpr size_t kMaxModelDetectors = 1002001;

// Reads the model in `text`; `name` (the file's name) leads every message.
// Throws InputError with "NAME:LINE: what is wrong" for YAML that does not
// parse, an unknown key, shape, axis or material, a value of the wrong kind,
// and (through CheckModel's labels, which carry the line) sizes, overlaps
// and detectors inside bodies.
VolumeModel ParseModel(const RadphysLibrary& lib, const std::string& text, const std::string& name);

// Reads the file at `path` (InputError when it cannot be read).
VolumeModel ReadModelFile(const RadphysLibrary& lib, const std::string& path);

}  // namespace radphys::host
