// Exports of the loaded shield: its description, its coefficients, its
// thickness in mean free paths, and a nuclide's lines through its material.
#include "radphys.h"

#include "shielding/shield.h"

extern "C" {

RADPHYS_API int32_t RADPHYS_CALL LOAD_SHIELD(const double* a, const double* b) { return radphys::LoadShield(a, b); }

RADPHYS_API double RADPHYS_CALL GETATTEN(int32_t Z, int32_t A, int32_t I) { return radphys::ShieldLineAttenuation(Z, A, I); }

}  // extern "C"

double MathFuncs::MyMathFuncs::PHOTONATTEN(double energyEv) { return radphys::ShieldLinearAttenuation(energyEv); }

double MathFuncs::MyMathFuncs::PHOTONENGABS(double energyEv) { return radphys::ShieldEnergyAbsorption(energyEv); }

double MathFuncs::MyMathFuncs::GETMFP(double energyEv) { return radphys::ShieldMeanFreePaths(energyEv); }
