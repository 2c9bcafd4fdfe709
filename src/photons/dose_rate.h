// Dose rate at 1 m and photon source weight of a nuclide's own photon lines.
//
// For a point source in vacuum, the air-kerma-like tissue dose rate at 1 m of
// one photon line is proportional to E x Y x (mu_en/rho of soft tissue at E).
// The photon sum S = sum over the lines above the cut-off of
// mu_en/rho(E) x E x Y (eV cm^2/g per decay) is scaled by 4.5916e-5 and
// divided by 1e7 and then 1e6, in that order, to give Sv/h at 1 m per Bq.
// Only the nuclide's own lines count: daughters have their own entries (the
// 661.66 keV line of Cs-137 belongs to Ba-137m).
#pragma once

#include <cstdint>

#include "status_codes.h"

namespace radphys {

inline constexpr double kDoseFactor = 4.5916e-5;
inline constexpr double kDoseFirstDivisor = 1e7;
inline constexpr double kDoseSecondDivisor = 1e6;

// The photon sum of a nuclide, prepared once and reused for many activities
// (DECAY's dose-rate mode evaluates one nuclide at every time point).
struct PhotonDoseSum {
    bool identityInRange;  // Z, A, I within the accepted ranges
    int32_t lineCount;     // lines above the cut-off; -2 when the nuclide is absent
    double sum;            // S, eV cm^2/g per decay
};

// Gathers the nuclide's lines above the current cut-off and forms S.
PhotonDoseSum PreparePhotonDoseSum(int32_t z, int32_t a, int32_t i);

// Dose rate (Sv/h at 1 m) of `activityBq` from a prepared sum: -2 out of
// range; 0 without lines or for an absent nuclide; -7 when negative before
// the last division (a negative activity). Bit for bit what a fresh
// DoseRateOfActivity gives for the same nuclide and cut-off.
double DoseRateFromSum(const PhotonDoseSum& prepared, double activityBq);

// Dose rate per Bq: -2 out of range or absent; 0 without lines; -7 negative.
double DoseRatePerBecquerel(int32_t z, int32_t a, int32_t i);

// Dose rate of an activity: -2 out of range; 0 without lines or absent; -7
// negative (a negative activity); -18 beyond the range of doubles (an
// activity near the largest doubles). DoseRateFromSum gives the plain
// product; DECAY judges its cells itself.
double DoseRateOfActivity(int32_t z, int32_t a, int32_t i, double activityBq);

// Photons per decay above the cut-off: -2 out of range; 0 without lines or
// absent; -7 negative sum (a defect of the data).
double PhotonSourceWeight(int32_t z, int32_t a, int32_t i);

}  // namespace radphys
