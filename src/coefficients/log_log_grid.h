// Log-log interpolation on a tabulated photon-energy grid, shared by the
// coefficient rows and the two medium tables.
//
// A grid is a run of points in non-decreasing energy, each holding ln(E/MeV)
// and the natural logarithm of a coefficient. An absorption edge is two
// consecutive points of equal energy, the first with the coefficient just
// below the edge, the second with the one just above it.
//
// The lookup finds the first point whose energy is not below the requested
// one. An energy on a grid point returns that point's coefficient (at an edge:
// the one below the edge); an energy between two points interpolates linearly
// in ln E and ln coefficient; there is no extrapolation at either end.
//
// Matching a grid energy. Hosts name a tabulated energy, an absorption edge
// above all, by its printed value in eV. Dividing that by 1e6 and taking the
// logarithm lands up to a unit or two in the last place either side of the
// logarithm stored for the point (11136.1 eV / 1e6 is one unit above the
// double nearest 0.0111361, the tantalum L1 edge), and at an edge that unit
// would decide between the coefficient below and above the edge. An energy
// within kGridEnergyMatch (relative, about 1e-12) of a grid energy is
// therefore taken to be that grid energy. The coefficients change by a part
// in 1e11 at most over such a step, far below the four printed digits.
#pragma once

#include <cmath>
#include <cstdint>

namespace radphys {

inline constexpr double kElectronVoltsPerMeV = 1.0e6;

// Half-width, in ln E, of the window in which an energy counts as a grid
// energy.
inline constexpr double kGridEnergyMatch = 1.0e-12;

// ln(E / MeV) of an energy in eV: the coordinate of every energy grid.
inline double LogEnergyMeV(double energyEv) { return std::log(energyEv / kElectronVoltsPerMeV); }

enum class GridPlace {
    kInside,      // on or between the grid's points: `coefficient` is set
    kBelowFirst,  // below the first point
    kAboveLast,   // above the last point, or not a number
};

struct GridValue {
    GridPlace place;
    double coefficient;
};

// logEnergyAt(k) and logValueAt(k) give point k = 0 .. count-1 (count >= 1).
template <typename LogEnergyAt, typename LogValueAt>
GridValue InterpolateLogLog(int32_t count, double logEnergy, LogEnergyAt logEnergyAt, LogValueAt logValueAt) {
    if (logEnergy < logEnergyAt(0) - kGridEnergyMatch) return {GridPlace::kBelowFirst, 0.0};
    // The first point k whose energy is not below the requested one (within
    // the matching window). The energies do not decrease, so a bisection
    // finds it; a NaN energy is below no point and ends above the last.
    int32_t low = 0, high = count;
    while (low < high) {
        const int32_t middle = low + (high - low) / 2;
        if (logEnergy <= logEnergyAt(middle) + kGridEnergyMatch)
            high = middle;
        else
            low = middle + 1;
    }
    const int32_t k = low;
    if (k == count) return {GridPlace::kAboveLast, 0.0};
    const double upper = logEnergyAt(k);
    if (logEnergy >= upper - kGridEnergyMatch) return {GridPlace::kInside, std::exp(logValueAt(k))};
    // Here k >= 1 and the energy lies strictly inside (lower, upper), so the
    // two energies differ by more than twice the matching window.
    const double lower = logEnergyAt(k - 1);
    const double fraction = (logEnergy - lower) / (upper - lower);
    const double below = logValueAt(k - 1);
    return {GridPlace::kInside, std::exp(below + fraction * (logValueAt(k) - below))};
}

}  // namespace radphys
