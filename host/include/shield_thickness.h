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

// Half- and tenth-value layers of a material for a set of lines: the
// thicknesses of one slab, in vacuum far from the source, that let through
// 1/2 and 1/10 of the unshielded response (tissue unless `response` says
// otherwise). Broad beam counts the scattered photons with the material's
// build-up factor (its own GP data, or GP parameters by its equivalent atomic
// number); narrow beam the uncollided photons only.
//
// A spectrum hardens and build-up grows with depth, so one value layer does
// not multiply: the first HVL/TVL is the slab that halves (tenths) the open
// rate, the second the further thickness that halves (tenths) it again, and
// the equilibrium (deep) one the thickness that halves (tenths) the rate
// once it is already down to kDeepTransmission, where the softer lines are
// gone and the value layer changes slowly. Where the value layers grow with
// depth (a spectrum that hardens: Ir-192 in lead, 1.0, 1.5 and 2.9 cm) the
// thickness for a reduction by F lies between log10 F x TVL1 (too thin) and
// TVL1 + (log10 F - 1) x TVLe; where they shrink (build-up growing ever
// slower: Co-60 in lead, 4.5, 4.0 and 3.7 cm) below log10 F x TVL1.
inline constexpr double kDeepTransmission = 1e-6;

struct ValueLayers {
    double halfCm = 0, tenthCm = 0;             // first, with build-up
    double narrowHalfCm = 0, narrowTenthCm = 0; // first, uncollided only
    bool withBuildup = false;                   // broad beam (always, unless the source gives nothing to scatter)
    double secondHalfCm = 0, secondTenthCm = 0; // with build-up
    double deepHalfCm = 0, deepTenthCm = 0;     // equilibrium, with build-up
};
ValueLayers HalfAndTenthValueLayers(const RadphysLibrary& lib, const std::vector<PhotonLine>& lines,
                                    const ShieldMaterial& material, Response response = kDefaultResponse);

// The thickness (cm) of `material` that lets through `transmission` (0..1)
// of the unshielded response, with build-up (`broad`) or uncollided only,
// as HalfAndTenthValueLayers measures it.
double ThicknessForTransmission(const RadphysLibrary& lib, const std::vector<PhotonLine>& lines,
                                const ShieldMaterial& material, Response response, double transmission, bool broad);

}  // namespace radphys::host
