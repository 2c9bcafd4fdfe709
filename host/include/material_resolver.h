// The one way a typed material becomes a material on a ray: a layer of
// `dose`, a shield, a filled source or the medium of a model file, a layer
// or the medium of Python's shielded_dose_rate and Model. Whatever `radphys
// mu` reads is accepted everywhere: a name ("lead", "Pb", "water"), an
// engineering material ("steel", "carbon-steel", "ss304"), a chemical
// formula ("H2O") or a mixture by mass ("water=0.6,concrete=0.4"). The list
// of names is the material tables (materials.h, material_composition.h):
// a material added there is known to every entry point at once.
#pragma once

#include <optional>
#include <string>

#include "point_kernel.h"

namespace radphys::host {

struct ResolvedShieldMaterial {
    ShieldMaterial material;  // its name is what a result shows ("lead", "H2O")
    std::string reading;      // how the text was read: "formula H2O (by mass: H 0.1119, O 0.8881)"
    bool nominalDensity = false;  // the density is the material's nominal one
};

// Resolves `text` at `density` (g/cm3), or at the material's nominal density
// when none is given. Throws InputError naming `what` ("--layer 2", "shield
// 1") when the text is no material (with the nearest names), a formula or a
// mixture comes without a density, or the density is not positive.
ResolvedShieldMaterial ResolveShieldMaterial(const RadphysLibrary& lib, const std::string& text,
                                             std::optional<double> density, const std::string& what);

}  // namespace radphys::host
