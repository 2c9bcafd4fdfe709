// Which GP build-up factor a ray uses, and GP parameters for materials that
// the standard does not list.
//
// Rule (the same for the point kernel of `dose` and for volume sources):
// unless a build-up material is named (or build-up is switched off), each
// photon line on each ray takes the exposure build-up factor of the material
// that holds the largest share of that line's mean free paths along that ray
// (a layer, a shield, the source's own body, or the medium). A material
// whose own GP parameters exist uses them; any other one (a mixture, lead
// glass, a steel given by its elements) uses GP parameters interpolated
// between the two GP elements that bracket its equivalent atomic number. No
// material ever falls back silently to another one's factors.
//
// Equivalent atomic number. The coefficient data hold only total mu/rho, so
// the material's Zeq is the (fractional) atomic number whose element curve
// ln mu/rho(E) has the same shape as the material's over the GP energies
// from 30 keV to 10 MeV (least squares after removing a constant, which
// absorbs the electron density Z/A): photoelectric absorption at low energy
// and pair production at high energy fix Z, Compton scattering in between
// carries no information. Between two whole atomic numbers the element
// curves are interpolated linearly. The GP parameters then follow the usual
// equivalent-Z interpolation, each parameter linear in ln Z between the two
// GP elements that bracket Zeq, at the standard energies.
#pragma once

#include <string>

#include "buildup_gp.h"
#include "point_kernel.h"

namespace radphys::host {

// The equivalent atomic number of a material (see above). Throws
// std::runtime_error when the library returns no coefficients.
double EquivalentAtomicNumber(const RadphysLibrary& lib, const ShieldMaterial& m);

// The GP parameter set a material's build-up factor uses: the standard's
// own when the material is one of its 26, else the equivalent-Z
// interpolation (built once per material and kept for the process; the
// reference stays valid). `how` receives "GP data of lead" or
// "equivalent Z 74.6: GP of tungsten and lead".
const GpMaterial& GpParametersFor(const RadphysLibrary& lib, const ShieldMaterial& m, std::string* how = nullptr);

}  // namespace radphys::host
