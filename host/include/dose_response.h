// The dose quantities a shielded or volume dose rate is given in (the
// "response" that weights the fluence rate of each photon line), their names
// as people type them, and the ICRP fluence-to-dose coefficients.
//
//   h10            ambient dose equivalent H*(10), ICRP Publication 74: what
//                  an area survey meter reads and what area dose-rate limits
//                  and shielding designs are written in. The default.
//   effective-AP, -PA, -LLAT, -RLAT, -ROT, -ISO
//                  effective dose, ICRP Publication 116, for a person facing
//                  the source (AP), turned away (PA), sideways (LLAT, RLAT),
//                  turning (ROT) or in an isotropic field (ISO).
//   tissue         soft-tissue kerma in free air: E (mu_en/rho) of ICRU-44
//                  soft tissue, the weighting of the library's dose-rate
//                  constant (GETDOSE/GETSV), written in Sv/h with a quality
//                  factor of 1. Neither an operational nor a protection
//                  quantity: 2 to 8 % below H*(10) from 0.6 to 10 MeV, 15
//                  to 40 % below it from 60 to 300 keV (the softened
//                  spectrum behind a shield); 10 % above effective dose (AP)
//                  above 0.6 MeV, 2.5 times it at 30 keV.
//   air-kerma      air kerma (dry-air mu_en/rho), Gy/h.
//   exposure       exposure, R/h: the air kerma over 33.97 J/C.
//
// The ICRP quantities are log-log interpolated in their tables (10 keV to
// 10 MeV for H*(10), to 20 MeV for effective dose). Below 10 keV a line adds
// nothing to them (a 10 keV photon gives H*(10) 120 times below its air
// kerma, and the coefficients fall steeply below it): such lines are counted
// and reported, never weighted by a guess. Above a table's last energy a line
// is refused.
//
// Whatever the response, the build-up factor multiplying it is the exposure
// build-up factor (the GP data are exposure factors): the customary
// approximation, within a few per cent for the deep-penetrating scattered
// spectrum behind a shield.
#pragma once

#include <optional>
#include <string>

namespace radphys::host {

enum class Response {
    kTissue,
    kAirKerma,
    kExposure,
    kH10,
    kEffectiveAP,
    kEffectivePA,
    kEffectiveLLAT,
    kEffectiveRLAT,
    kEffectiveROT,
    kEffectiveISO,
};

// The default response of the shielded and volume dose rates.
inline constexpr Response kDefaultResponse = Response::kH10;

// The response named by `text` ("h10", "H*(10)", "effective-AP",
// "effective-iso", "tissue", "air-kerma", "kerma", "exposure"); nullopt for
// anything else.
std::optional<Response> ResponseFromName(const std::string& text);

// The names accepted, for messages: "h10, effective-AP, ..., exposure".
const char* ResponseChoices();

// The name to type: "h10", "effective-AP", "tissue", "air-kerma", "exposure".
const char* ResponseKey(Response r);

// What the response is, in one line for result headers:
// "ambient dose equivalent H*(10) (ICRP 74)".
const char* ResponseDescription(Response r);

// True for the responses weighted with ICRP coefficients.
bool UsesDoseCoefficients(Response r);

// The energy range (eV) of the response's coefficient table; {0, 0} for the
// kerma and exposure responses, which cover every energy the attenuation
// tables do.
struct ResponseRange {
    double lowestEv = 0, highestEv = 0;
};
ResponseRange CoefficientRange(Response r);

// True when a line of this energy adds nothing to the response because its
// table starts above it (below 10 keV for the ICRP quantities).
bool BelowResponseData(Response r, double energyEv);

// The dose per fluence of an ICRP response at `energyEv`, pSv cm2, log-log
// interpolated; 0 below the table. Throws InputError above the table (the
// message names the energy, the quantity and what to use instead).
double DoseCoefficientPSvCm2(Response r, double energyEv);

}  // namespace radphys::host
