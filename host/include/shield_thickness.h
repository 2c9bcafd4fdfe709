// Thicknesses from dose rates: the thickness of one layer that brings the
// rate down to a target, and the half- and tenth-value layers of a material.
#pragma once

#include <vector>

#include "point_kernel.h"

namespace radphys::host {

// The thickness (cm) of layer `layerIndex` (0-based) of `g` at which the total
// rate (with build-up as `g` asks) equals `target`, in the response's unit;
// the other layers and the distance stay as given. 0 when the rate without
// that layer already meets the target. Throws InputError when the target is
// not positive, the index names no layer, or the layer cannot meet the target
// within the distance.
double ThicknessForTarget(const RadphysLibrary& lib, const std::vector<PhotonLine>& lines, Geometry g,
                          size_t layerIndex, double target);

// Broad-beam (with the material's own build-up, when it has GP data) and
// narrow-beam (uncollided) half- and tenth-value layers of a material for a
// set of lines: the thicknesses of one slab that let through 1/2 and 1/10 of
// the unshielded response (tissue unless `response` says otherwise), with no
// medium.
struct ValueLayers {
    double halfCm = 0, tenthCm = 0;             // with build-up
    double narrowHalfCm = 0, narrowTenthCm = 0; // uncollided only
    bool withBuildup = false;                   // the material has GP data
};
ValueLayers HalfAndTenthValueLayers(const RadphysLibrary& lib, const std::vector<PhotonLine>& lines,
                                    const ShieldMaterial& material, Response response = kDefaultResponse);

}  // namespace radphys::host
