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
#include <vector>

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

// One stretch of a ray: the GP parameters of its material (nullptr for
// none: vacuum) and its depth in mean free paths.
struct RayStretch {
    const GpMaterial* gp = nullptr;
    double mfp = 0;
};

// Broder's rule for layers 1..N from source to detector with cumulative
// depths X_n = sum of the depths up to n (X_0 = 0):
//   B = sum over n of [ B_n(X_n) - B_n(X_{n-1}) ],  B_n(0) = 1,
// each layer adding the growth of its own material's factor over the depths
// at which it sits (D. L. Broder et al., 1962; Chilton, Shultis and Faw,
// Principles of Radiation Shielding, 1984, sec. 7.6). One layer gives
// B_1(X_1); equal materials telescope to B(X_N). B_n is the GP factor
// (GpBuildup: the fit, Harima's extrapolation from 40 mfp) with every depth
// held at 100 mfp at most; `extrapolated` and `beyond` are set when the total
// depth passes 40 and 100 mfp. A stretch without parameters adds nothing.
// Continuous in every depth along a ray. Never below 1.
double BroderBuildup(const std::vector<RayStretch>& stretches, double energyEv, bool* extrapolated = nullptr,
                     bool* beyond = nullptr);

}  // namespace radphys::host
