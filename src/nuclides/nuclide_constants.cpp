#include "nuclides/nuclide_constants.h"

#include <cmath>

#include "base/result_range.h"
#include "nuclides/nuclide_lookup.h"

namespace radphys {

double HalfLifeOfRow(int32_t row) {
    // The stored mean life is the evaluated half-life times the same factor,
    // so dividing by it gives the half-life back.
    return kNuclideRows[row].meanLife / kHalfLifeToMeanLife;
}

double ActivityOfMass(int32_t row, double grams) {
    const NuclideRow& n = kNuclideRows[row];
    const double atomGrams = n.atomicMass * kAtomicMassUnitGrams;
    // The massless sink row and stable nuclides have no activity, whatever
    // the mass (also an infinite one, where the product would be NaN).
    if (atomGrams == 0.0 || n.decayConstant == 0.0) return 0.0;
    return n.decayConstant * grams / atomGrams;  // atoms x decay constant
}

double MassOfActivity(int32_t row, double becquerel) {
    const NuclideRow& n = kNuclideRows[row];
    if (n.decayConstant == 0.0) return 0.0;  // a stable nuclide has no activity to invert
    const double grams = n.atomicMass * becquerel * kAtomicMassUnitGrams / n.decayConstant;
    // The product M x A overflows for activities near the largest doubles
    // while the mass itself (a factor 1e-22 / decay constant away) may still
    // fit; such a mass is formed again with a wider exponent range.
    if (!std::isfinite(grams) && std::isfinite(becquerel))
        return static_cast<double>(static_cast<long double>(n.atomicMass) * becquerel * kAtomicMassUnitGrams /
                                   n.decayConstant);
    return grams;
}

double ToxicityOfMass(int32_t row, double grams) {
    const NuclideRow& n = kNuclideRows[row];
    const double atomGrams = n.atomicMass * kAtomicMassUnitGrams;
    if (atomGrams == 0.0 || n.decayConstant * n.toxicityFactor == 0.0) return 0.0;
    return n.decayConstant * n.toxicityFactor * grams / atomGrams;
}

double HalfLife(int32_t z, int32_t a, int32_t i) {
    ResolvedNuclide r = ResolveNuclide(z, a, i);
    return r.found() ? HalfLifeOfRow(r.row) : kNuclideNotFound;
}

double ActivityOfMass(int32_t z, int32_t a, int32_t i, double grams) {
    ResolvedNuclide r = ResolveNuclide(z, a, i);
    return r.found() ? FiniteOrOutOfRange(ActivityOfMass(r.row, grams)) : kNuclideNotFound;
}

double MassOfActivity(int32_t z, int32_t a, int32_t i, double becquerel) {
    ResolvedNuclide r = ResolveNuclide(z, a, i);
    return r.found() ? FiniteOrOutOfRange(MassOfActivity(r.row, becquerel)) : kNuclideNotFound;
}

double ToxicityOfMass(int32_t z, int32_t a, int32_t i, double grams) {
    ResolvedNuclide r = ResolveNuclide(z, a, i);
    return r.found() ? FiniteOrOutOfRange(ToxicityOfMass(r.row, grams)) : kNuclideNotFound;
}

}  // namespace radphys
