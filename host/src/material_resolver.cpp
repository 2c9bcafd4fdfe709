/*
 * Turns a typed material text and an optional density into a shield material, and puts the
 * caller's label in front of every error message. ResolveMaterial reads the text first. Any given
 * density is then checked. The result is built in one of three ways: a host row, a single named
 * row, or a mixture by mass.
 */
#include "material_resolver.h"

#include <cmath>

#include "host_error.h"
#include "material_composition.h"

namespace radphys::host {

ResolvedShieldMaterial ResolveShieldMaterial(const RadphysLibrary& lib, const std::string& text,
                                             std::optional<double> density, const std::string& what) {
    // With an empty label the messages carry no prefix. "medium" gives "medium: ..." instead.
    const std::string lead = what.empty() ? "" : what + ": ";
    ResolvedMaterial typed;
    try {
        typed = ResolveMaterial(text);
    } catch (const InputError& e) {
        throw InputError(lead + e.what());
    }
    // The negated test also refuses NaN, because NaN > 0 is false.
    if (density && (!(*density > 0) || !std::isfinite(*density)))
        throw InputError(lead + "the density of " + text + " must be a positive number of g/cm3");
    ResolvedShieldMaterial out;
    out.reading = typed.description;
    // True only when the caller gave no density. It then comes from the row or from the typed
    // description.
    out.nominalDensity = !density;
    try {
        if (typed.hostRow) {
            // A material of the hosts' own (the standard's concrete): its row
            // carries its attenuation, build-up data and nominal density.
            out.material = MaterialOfRow(lib, typed.hostRow, density);
        } else if (typed.components.size() == 1 && typed.components[0].massFraction == 1.0) {
            // A named row keeps its own name and build-up data ("lead").
            const std::optional<double> rho =
                density ? density : (typed.nominalDensity > 0 ? std::optional<double>(typed.nominalDensity) : std::nullopt);
            out.material = MaterialOfRow(lib, typed.components[0].row, rho);
            // The row is built first. Only a formula of one component without a density of its own
            // is refused.
            if (!density && !(typed.nominalDensity > 0) && typed.description.rfind("formula", 0) == 0)
                throw InputError(typed.description + " has no density of its own: give one (g/cm3)");
        } else {
            if (!density && !(typed.nominalDensity > 0))
                throw InputError(typed.description + " has no density of its own: give one (g/cm3)");
            // Without a given density, the typed nominal density is used. It was checked to be
            // positive just above.
            out.material = MixtureOf(lib, typed.components, density ? *density : typed.nominalDensity);
            // A mixture takes the text as typed for its name.
            out.material.name = text;
        }
    } catch (const InputError& e) {
        throw InputError(lead + e.what());
    }
    return out;
}

}  // namespace radphys::host
