// The point-kernel dose rate of a point source seen through slab layers.
//
// Along the ray from the source to the detector every photon line of energy E
// crosses the layers (each normal to the ray, of its own material, density
// and thickness) and then the medium that fills the rest of the distance r:
//
//   depth     mu*t = sum over layers of rho_i t_i (mu/rho)_i(E) + rho_m (r - sum t_i) (mu/rho)_m(E)
//   uncollided rate = S / (4 pi r^2) exp(-mu*t) * R(E)
//   total rate      = uncollided rate * B(E, mu*t)
//
// S is the line's photons per second, R the response per unit fluence and B
// the exposure build-up factor of one material (the GP fit, loaded into the
// library and read back through GETBUILDUP) at the total depth. The
// coefficients come from the library (GETELEM_ATTEN per component, mixtures
// by mass fractions; GETABSORB and GETEXPOSURE for the responses).
//
// Responses (dose_response.h), all per line and summed over lines:
//   h10, effective-*  Sv/h: fluence rate * the ICRP coefficient (pSv cm2) *
//              1e-12 Sv/pSv * 3600 s/h;
//   tissue     Sv/h: E * (mu_en/rho)_tissue * 4.5916e-18 * (100 cm / r)^2 per
//              photon per second, the weighting of GETDOSE, so that an
//              unshielded source in vacuum at 1 m gives exactly GETSV;
//   air kerma  Gy/h: fluence rate * E * (mu_en/rho)_air, in J/kg per hour;
//   exposure   R/h: the air kerma divided by 8.7643e-3 Gy/R (W/e = 33.97 J/C,
//              1 R = 2.58e-4 C/kg).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "dose_response.h"
#include "library.h"
#include "photon_source.h"
#include "material_composition.h"  // MaterialComponent

namespace radphys::host {


struct ShieldMaterial {
    std::vector<MaterialComponent> components;  // one for a named material
    double density = 0;                          // g/cm3
    std::string name;                            // "lead", "mixture", "concrete-ans"
    int32_t hostRow = 0;  // kConcreteAnsRow for the standard's concrete (given by
                          // its composition), else 0
};

// The material of one coefficient row at a density, its nominal density when
// `density` is empty. Throws InputError when the row holds no coefficients,
// the density is not positive, or no nominal density is known.
ShieldMaterial MaterialOfRow(const RadphysLibrary& lib, int32_t row, std::optional<double> density);

// A mixture by mass fractions (normalised to a sum of 1) at a density.
// Throws InputError on an empty list, a row without data, a negative
// fraction, more than 99 components, or a density that is not positive.
ShieldMaterial MixtureOf(const RadphysLibrary& lib, const std::vector<MaterialComponent>& components,
                         double density);

struct Layer {
    ShieldMaterial material;
    double thicknessCm = 0;
};

const char* ResponseUnit(Response r);  // "Sv/h", "Gy/h", "R/h"
const char* ResponseName(Response r);  // "H*(10) rate", "tissue kerma rate", ...

struct BuildupChoice {
    // kAuto: for each line the material with the largest share of its mean
    // free paths, at the total depth; kBroder: Broder's rule over the layers
    // in their order (buildup_choice.h); kMaterial: one named material.
    enum Kind { kAuto, kNone, kMaterial, kBroder } kind = kAuto;
    int32_t row = 0;  // for kMaterial
};

struct Geometry {
    double distanceCm = 100.0;
    std::vector<Layer> layers;  // in order from the source outwards
    bool vacuum = false;        // else the medium fills the rest of the distance
    ShieldMaterial medium;      // dry air at 0.001205 g/cm3 unless changed
    BuildupChoice buildup;
    Response response = kDefaultResponse;
};

// mu/rho of a material at one energy (cm2/g) as the mass-fraction sum of its
// components; nullopt when the energy lies below a component's first
// tabulated point (about 1 keV: nothing of that energy crosses a layer).
// Throws std::runtime_error when the library has no coefficient there.
std::optional<double> MassAttenuation(const RadphysLibrary& lib, const ShieldMaterial& m, double energyEv);

// The response per unit fluence rate (photons/cm2/s) of one energy, in the
// response's unit: 0 below an ICRP table (BelowResponseData); InputError
// above it.
double ResponsePerFluence(const RadphysLibrary& lib, Response r, double energyEv);

// Dry air at its nominal density, the default medium.
ShieldMaterial DryAir(const RadphysLibrary& lib);

struct LineDose {
    double energyEv = 0;
    double photonsPerSecond = 0;
    double mfp = 0;          // total depth in mean free paths; the largest double when absorbed
    double buildup = 1;      // factor used (1 without build-up)
    double uncollided = 0;   // in the response's unit
    double total = 0;        // with build-up
    bool belowBuildupData = false;  // below the material's lowest GP energy: B = 1
    bool extrapolatedBuildup = false; // deeper than 40 mfp: Harima's extrapolation of the GP fit
    bool beyondBuildupData = false; // deeper than 100 mfp: B held at 100 mfp
    bool absorbed = false;          // below a layer's first tabulated energy: stopped
    bool belowResponseData = false; // below the response's coefficients (10 keV): adds nothing
    std::string buildupMaterial;    // whose factor this line took ("none")
};

struct DoseResult {
    std::vector<LineDose> lines;
    double uncollided = 0;
    double total = 0;
    Response response = kDefaultResponse;
    int32_t buildupRow = 0;       // 0: no build-up
    std::string buildupMaterial;  // "lead", "lead, air" (by line, largest part of the rate first) or "none"
    std::string buildupReason;    // the rule that chose it
    int linesBelowBuildupData = 0;
    int linesExtrapolatedBuildup = 0;
    int linesBeyondBuildupData = 0;
    int linesAbsorbed = 0;
    int linesBelowResponseData = 0;
};

// Checks the geometry: positive finite distance, thicknesses 0 or more, the
// layers fitting in the distance. Throws
// InputError with a plain message.
void CheckGeometry(const Geometry& g);

// The build-up choice the geometry ends up with and the rule in words: the
// named material, none, or automatic (for each line the material with the
// largest share of its mean free paths: buildup_choice.h); automatic with
// nothing between source and detector is none.
BuildupChoice ResolveBuildup(const Geometry& g, std::string& reason);

// The dose rate of the lines through the geometry. Loads the chosen
// materials' build-up tables into the library (LOAD_BUILDUPT), one after
// the other. Throws InputError for bad geometry or when a depth or a rate
// leaves the range of doubles (1e308 photons/s at 1 mm), std::runtime_error
// when the library fails: every number of a result is finite.
DoseResult PointKernelDose(const RadphysLibrary& lib, const std::vector<PhotonLine>& lines, const Geometry& g);

}  // namespace radphys::host
