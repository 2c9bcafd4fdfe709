// Decay heat: the power that a nuclide's decays release, from the evaluated
// mean energies per decay (data/decay_energies.txt), split as health
// physicists and heat-source engineers usually split it:
//   alpha  the heavy-particle average (alpha particles, recoil nuclei) plus
//          the kinetic energy of spontaneous-fission fragments;
//   beta   the light-particle average (beta-minus, beta-plus, Auger and
//          conversion electrons);
//   gamma  the electromagnetic average (gamma rays, X-rays, annihilation).
// Neutrinos carry energy away and are in none of them. All of it counts as
// heat, as if the source absorbed its own radiation; a small source loses
// most of its gamma part, which is why the split is shown.
#pragma once

#include "nuclide_names.h"

namespace radphys::host {

// Joules per electronvolt (exact, SI 2019).
inline constexpr double kJoulePerEv = 1.602176634e-19;

// Mean energy per decay, eV.
struct DecayEnergy {
    double alpha = 0, beta = 0, gamma = 0;
    double alphaUncertainty = 0, betaUncertainty = 0, gammaUncertainty = 0;
    double fission = 0;       // the part of `alpha` from fission fragments that the table adds
    bool radioactive = false; // false for a stable nuclide or one not in the table
    bool evaluated = false;   // the evaluation gives at least one average (else all but fission is 0)
    double total() const { return alpha + beta + gamma; }
};

// The mean energy per decay of (Z, A, I): all 0 for a stable nuclide and for
// one the data set does not hold.
DecayEnergy MeanDecayEnergy(NuclideIdentity id);

// Power in W, split as above.
struct HeatSplit {
    double alpha = 0, beta = 0, gamma = 0;
    double total() const { return alpha + beta + gamma; }
};

// The power released by `becquerel` of the nuclide (0 for a stable one).
HeatSplit DecayHeat(NuclideIdentity id, double becquerel);

}  // namespace radphys::host
