// Exports of the photon interaction coefficients: one row at one energy, a
// weighted list of rows (a mixture), and the tissue and air absorption.
#include "radphys.h"

#include "coefficients/coefficient_lookup.h"
#include "coefficients/medium_lookup.h"
#include "coefficients/mixture_sum.h"

using radphys::CoefficientColumn;

extern "C" {

RADPHYS_API double RADPHYS_CALL GETELEM_ATTEN(int32_t row, double energyEv) {
    return radphys::RowLookup(row, energyEv, CoefficientColumn::kMassAttenuation);
}

RADPHYS_API double RADPHYS_CALL GETELEM_ATTEN_ENG(int32_t row, double energyEv) {
    return radphys::RowLookup(row, energyEv, CoefficientColumn::kMassEnergyAbsorption);
}

RADPHYS_API double RADPHYS_CALL GETMAT_ATTEN(const int32_t* rows, const double* energies, const double* weights) {
    return radphys::MixtureSum(rows, energies, weights, CoefficientColumn::kMassAttenuation);
}

RADPHYS_API double RADPHYS_CALL GETABSORB(double energyEv) { return radphys::TissueAbsorption(energyEv); }

RADPHYS_API double RADPHYS_CALL GETEXPOSURE(double energyEv) { return radphys::AirAbsorption(energyEv); }

}  // extern "C"

double MathFuncs::MyMathFuncs::GETMAT_ATTEN_ENG(int32_t* rows, double* energies, double* weights) {
    return radphys::MixtureSum(rows, energies, weights, CoefficientColumn::kMassEnergyAbsorption);
}
