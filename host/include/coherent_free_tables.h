// Host-side data compiled into the support library from the committed tables
// data/attenuation_coherent.txt and data/concrete_ans_composition.txt (see
// data/README.md).
#pragma once

#include <cstdint>

namespace radphys::host::data {

// The coherent (Rayleigh) part of NIST's mu/rho of one coefficient row at one
// energy of the ANSI/ANS-6.4.3 attenuation table, cm2/g. Rows ascending, then
// energies ascending.
struct CoherentRecord {
    int32_t row;
    double energyMeV;
    double coherent;
};
extern const CoherentRecord kCoherentRecords[];
extern const int32_t kCoherentRecordCount;

// One element of the standard's ordinary concrete, by mass.
struct CompositionRecord {
    int32_t z;
    double massFraction;
};
extern const CompositionRecord kConcreteAnsComposition[];
extern const int32_t kConcreteAnsCompositionCount;

}  // namespace radphys::host::data
