// Per-nuclide constants: half-life, activity of a mass, mass of an activity,
// toxicity-weighted activity. Each takes the nuclide's first row.
#pragma once

#include <cstdint>

#include "status_codes.h"

namespace radphys {

double HalfLifeOfRow(int32_t row);                    // s; 0 when stable
double ActivityOfMass(int32_t row, double grams);     // Bq
double MassOfActivity(int32_t row, double becquerel); // g
double ToxicityOfMass(int32_t row, double grams);     // Sv

// The per-row forms return the plain product, which overflows for masses or
// activities near the largest doubles. The forms below resolve (Z, A, I)
// first, return kNuclideNotFound when it is out of range or absent, and
// kResultOutOfRange (base/result_range.h) for a result beyond the range of
// doubles.
double HalfLife(int32_t z, int32_t a, int32_t i);
double ActivityOfMass(int32_t z, int32_t a, int32_t i, double grams);
double MassOfActivity(int32_t z, int32_t a, int32_t i, double becquerel);
double ToxicityOfMass(int32_t z, int32_t a, int32_t i, double grams);

}  // namespace radphys
