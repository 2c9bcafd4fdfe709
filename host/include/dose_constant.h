// The single-nuclide dose-rate constant as the hosts show it: at an energy
// cut that no real geometry undercuts (soft X-rays below about 20 keV are
// stopped by the source's own encapsulation, a detector wall, a metre of
// air), beside the value over all lines, and with a word when the nuclide's
// dose comes from daughters the constant leaves out (Cs-137: Ba-137m).
#pragma once

#include <string>

#include "library.h"
#include "nuclide_names.h"

namespace radphys::host {

// The default cut: lines at or below it do not count.
inline constexpr double kDoseConstantCutEv = 20000.0;

struct DoseConstant {
    double withCut = 0;    // Sv/h at 1 m per Bq, lines above the cut
    double allLines = 0;   // the same over every line (cut-off 0)
    double cutEv = 0;      // the cut used
    // Sv/h at 1 m per Bq of the parent from its descendants in equilibrium
    // (above the cut), which the constant leaves out; and the largest of them.
    double daughters = 0;
    std::string mainDaughter;
};

// Reads GETDOSE at the cut and at 0, and the equilibrium descendants'
// share; restores the library's cut-off. Throws LibraryError for a nuclide
// not in the data set. Clears the decay store (see equilibrium_daughters.h).
DoseConstant DoseRateConstant(const RadphysLibrary& lib, const NuclideIdentity& id, double cutEv);

}  // namespace radphys::host
