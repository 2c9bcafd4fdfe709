// Attenuation without coherent (Rayleigh) scattering: the mu/rho that goes
// with the GP build-up factors, following the ANSI/ANS-6.4.3 convention.
//
// The standard's build-up factors were computed for depths in mean free paths
// of mu/rho without coherent scattering: a coherently scattered photon keeps
// its energy and nearly its direction, so it is counted with the uncollided
// photons. NIST's mu/rho, which the library holds, includes it (lead: 5.6 %
// of mu at 600 keV, 3.6 % at 1 MeV). A depth computed with NIST's mu and fed
// to a GP factor is too deep, and the dose rate behind a thick shield too low.
//
// The standard tabulates the coherent-free mu/rho on 26 energies (10 keV to
// 15 MeV) without edge points. The coherent part, NIST minus the standard at
// those energies, is smooth (coherent scattering has no edges); the hosts
// interpolate it (log-log between positive points, linear in ln E next to a
// zero, held constant below 10 keV and above 15 MeV) and subtract it from
// NIST's mu/rho at any energy. So the result is the standard's value at its
// energies and NIST's edges stay where NIST puts them (lead's K edge at
// 88.0045 keV). A formula or mixture takes the mass-fraction sum of its rows'
// values; a NIST compound its row's value minus the mass-fraction sum of its
// elements' coherent parts.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "library.h"
#include "material_composition.h"

namespace radphys::host {

struct ShieldMaterial;

// The host row of the standard's ordinary concrete (`concrete-ans`). Rows
// 1..154 are the library's coefficient rows; this one exists only in the
// hosts, which give it the composition below and the standard's coherent-free
// mu/rho.
inline constexpr int32_t kConcreteAnsRow = 200;
// NIST's "Concrete, Ordinary" (`concrete-nist`), the library's row 132.
inline constexpr int32_t kConcreteNistRow = 132;
// Nominal density of the standard's ordinary concrete, g/cm3.
inline constexpr double kConcreteAnsDensity = 2.3;

// The mass fractions of the standard's ordinary concrete, by element row.
const std::vector<MaterialComponent>& ConcreteAnsComposition();

// The coherent part of NIST's mu/rho of a coefficient row (1..92, 120..154)
// or of kConcreteAnsRow at an energy, cm2/g; 0 for a row without one.
double CoherentPart(int32_t row, double energyEv);

// The coherent part of a material given by its components (mass fractions):
// the sum of theirs, or for hostRow kConcreteAnsRow the standard concrete's.
double CoherentPartOf(const std::vector<MaterialComponent>& components, int32_t hostRow, double energyEv);

// mu/rho without coherent scattering of a material (cm2/g): NIST's mu/rho of
// its components minus their coherent parts (or, for concrete-ans, the
// standard's concrete). nullopt below a component's first tabulated energy,
// as MassAttenuation. Throws std::runtime_error when the library has no
// coefficient there.
std::optional<double> CoherentFreeAttenuation(const RadphysLibrary& lib, const ShieldMaterial& m, double energyEv);

// The words every result that used this attenuation carries.
inline constexpr const char* kAttenuationConvention =
    "mu/rho without coherent scattering (the ANSI/ANS-6.4.3 convention that goes with its build-up factors)";

}  // namespace radphys::host
