// Exports of the photon lines: the gamma, X-ray and combined line lists of
// one nuclide, and with the identity (0, 0, 0) the spectrum of the decay
// inventory. Lists are written from element 1; -2 names an identity out of
// range, a nuclide absent from the data set, or (0, 0, 0) with an empty
// inventory.
#include "radphys.h"

#include "inventory/inventory_spectrum.h"
#include "photons/nuclide_lines.h"

namespace {

// (0, 0, 0) stands for the decay inventory, but only while it holds
// something; otherwise it is an identity out of range like any other.
bool AsksForInventory(int32_t z, int32_t a, int32_t i) {
    return z == 0 && a == 0 && i == 0 && radphys::InventoryHoldsNuclides();
}

}  // namespace

extern "C" {

RADPHYS_API int32_t RADPHYS_CALL GETGAMMA(double* energies, double* yields, int32_t Z, int32_t A, int32_t I) {
    if (AsksForInventory(Z, A, I))
        return radphys::InventorySpectrum(energies, yields, radphys::SpectrumLines::kGammaOnly);
    return radphys::NuclideGammaLines(Z, A, I, energies, yields);
}

RADPHYS_API int32_t RADPHYS_CALL GETXRAYS(double* energies, double* yields, int32_t Z, int32_t A, int32_t I) {
    return radphys::NuclideXrayLines(Z, A, I, energies, yields);
}

RADPHYS_API int32_t RADPHYS_CALL GETPHOTONS(double* energies, double* yields, int32_t Z, int32_t A, int32_t I) {
    if (AsksForInventory(Z, A, I))
        return radphys::InventorySpectrum(energies, yields, radphys::SpectrumLines::kGammaAndXrays);
    return radphys::NuclidePhotonLines(Z, A, I, energies, yields);
}

}  // extern "C"
