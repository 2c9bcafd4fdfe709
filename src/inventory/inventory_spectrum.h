// The photon spectrum of the decay inventory: the lines of every nuclide in
// the decay result store, each weighted by that nuclide's share of the
// inventory's activity at the last time point, in descending energy with
// lines of exactly equal energy merged into one entry.
#pragma once

#include <cstdint>

#include "status_codes.h"

namespace radphys {

// Which tables the spectrum draws on.
enum class SpectrumLines { kGammaOnly, kGammaAndXrays };

// True when the decay result store holds at least one nuclide; only then do
// the photon exports answer the identity (0, 0, 0) with a spectrum.
bool InventoryHoldsNuclides();

// Writes the spectrum into energies[1..R] (eV) and yields[1..R] (photons per
// decay of the whole inventory) and returns R, the number of distinct
// energies. Every line of every stored nuclide takes part, whatever the
// energy cut-off. Element 0 and elements beyond R are never written.
//
// Choices where the stored inventory leaves the answer open:
//  - A nuclide code that names no nuclide: kNuclideNotFound, nothing
//    written.
//  - More lines than the work list holds (kMaxWorkListLines, 999): the
//    spectrum would have to be cut somewhere arbitrary, so the call is refused
//    with kInventoryTooManyLines before anything is written.
//  - No activity at all (every stored nuclide stable, or all masses 0): the
//    activity shares are undefined and nothing decays, so the spectrum is
//    empty: 0, nothing written.
//  - Masses whose activities overflow (near the largest doubles): the shares
//    are formed from the masses per largest mass, which gives the same
//    shares without leaving the range of doubles. A stored mass that is no
//    finite number (sums of amounts near the largest doubles), or a yield
//    that is still no finite number (negative masses whose activities
//    cancel), gives kResultOutOfRange, nothing written.
// The work lists are fixed arrays on the call's stack; nothing is allocated.
int32_t InventorySpectrum(double* energies, double* yields, SpectrumLines lines);

}  // namespace radphys
