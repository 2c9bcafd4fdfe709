// Exposure build-up factors of a point isotropic source from the
// geometric-progression (GP) fit of ANSI/ANS-6.4.3-1991, and the table of
// them that a host loads into the library with LOAD_BUILDUPT.
//
// This is the only place where the GP formula is evaluated. Everything else
// (the point kernel, the command line, Python) reads factors back through the
// library's GETBUILDUP after loading the table built here, so what a user
// sees is what the library interpolates.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "host_data_tables.h"
#include "library.h"

namespace radphys::host {

// Depth range of the GP fit, mean free paths.
inline constexpr double kGpMaxDepthMfp = 40.0;
// Deepest depth of the hosts' build-up factors: beyond the fit, up to here,
// K(x) follows Harima's extrapolation (Harima et al., Nucl. Sci. Eng. 94
// (1986) 24; J. Nucl. Sci. Technol. 28 (1991) 74), which point-kernel codes
// use to 80-100 mfp. Deeper, no published method holds: the factor is held
// at its value here and every result says so.
inline constexpr double kBuildupMaxDepthMfp = 100.0;
// The table's last column: the top of the coefficient data (20 MeV); the
// factors there are those of the standard's last energy (15 MeV).
inline constexpr double kBuildupTableTopEv = 20e6;
// Layout of the array LOAD_BUILDUPT reads: row stride and largest counts.
inline constexpr int32_t kBuildupStride = 501;
inline constexpr int32_t kBuildupMaxCount = 500;

// The GP parameter sets of one material, in ascending energy.
struct GpMaterial {
    int32_t row = 0;   // coefficient row of the same substance
    std::string name;  // the standard's name: "lead", "water"
    std::span<const data::GpRecord> points;

    double firstEnergyEv() const { return points.front().energyMeV * 1e6; }
    double lastEnergyEv() const { return points.back().energyMeV * 1e6; }
};

// Every material with GP parameters, in ascending coefficient row.
const std::vector<GpMaterial>& GpMaterials();
// The material of a coefficient row, or nullptr when the standard has none.
const GpMaterial* FindGpMaterial(int32_t row);

// K(x) of the GP form with one parameter set: the fit up to 40 mfp; beyond
// it Harima's extrapolation from the fitted K at 35 and 40 mfp,
//   xi(x) = ((x/35)^0.1 - 1) / ((40/35)^0.1 - 1)
//   K(x) = 1 + (K35 - 1) ((K40 - 1)/(K35 - 1))^xi    when 0 <= (K40-1)/(K35-1) <= 1
//   K(x) = K35 (K40/K35)^(xi^0.8)                     otherwise
// (K40 itself where K35 and K40 agree to rounding); continuous at 40 mfp,
// where xi = 1.
double GpK(const data::GpRecord& p, double x);

// The GP formula with one parameter set at a depth of x mean free paths
// (0 <= x), B = 1 + (b - 1)(K^x - 1)/(K - 1) with K = GpK(p, x): the fit up to
// 40 mfp, Harima's extrapolation beyond (meant up to kBuildupMaxDepthMfp).
double GpFormula(const data::GpRecord& p, double x);

// B(E, x) for a material between the standard's energies: the GP formula at
// the two neighbouring standard energies, ln B interpolated linearly in ln E
// (at a standard energy exactly the formula). Below the first standard energy
// B = 1 (the host's rule: no build-up where the standard gives none); above
// the last, the last energy's factor.
double GpBuildup(const GpMaterial& m, double energyEv, double x);

// The grid of a material's table: energies ascending (eV), depths descending
// (mfp, 40 first, the smallest last; depth 0 is the row the library appends).
struct BuildupGrid {
    std::vector<double> energiesEv;
    std::vector<double> depthsMfp;
};

// Chooses the grid so that the library's interpolation (ln B linear in E
// within a column pair, B linear in depth within a row pair) stays within
// 1 % of GpBuildup between grid points: every standard energy is a column
// (the fit's parameters change slope there), each interval between two of
// them is split geometrically until the bound on the ln-E-versus-E error
// (0.15 % in ln B) is met; the depth rows are 0.005 mfp apart up to 0.1 mfp, then
// 0.01 up to 1, 0.05 up to 10 and 0.2 up to 40 (440 rows): the factor bends
// most near the surface. Measured worst error over every material, at the
// mid-points and quarter-points between columns and the mid-points between
// rows: 0.46 % (tin, 30 keV, 39.9 mfp). The table ends with the fit: a
// library table of 500 rows at most cannot also hold 40 to 100 mfp within
// 1 % (ln B at 100 mfp changes too fast with energy for 500 columns).
BuildupGrid ChooseBuildupGrid(const GpMaterial& m);

// The flat array for LOAD_BUILDUPT(table, mfpCount, energyCount): energies in
// eV in row 0, depths descending in column 0, row stride 501, factors from
// GpBuildup. Sets the two counts.
std::vector<double> BuildupTableForLoad(const GpMaterial& m, int32_t& mfpCount, int32_t& energyCount);

// Loads the material's table into the library (replacing whatever build-up
// table it held). Throws std::runtime_error when LOAD_BUILDUPT refuses it.
void LoadBuildupTable(const RadphysLibrary& lib, const GpMaterial& m);

// A factor read back through GETBUILDUP from the table loaded for `m`.
// Below the material's lowest standard energy B = 1 (belowData); between 40
// and 100 mfp the factor at 40 mfp times GpBuildup(x) / GpBuildup(40), the
// growth of Harima's extrapolation (extrapolated); deeper than 100 mfp the
// factor at 100 mfp (beyondData: no published method holds there; the
// uncollided fraction is below exp(-100) = 4e-44). Throws
// std::runtime_error when the library returns a code.
struct BuildupReading {
    double factor = 1;
    bool belowData = false;
    bool extrapolated = false;
    bool beyondData = false;
};
BuildupReading ReadBuildup(const RadphysLibrary& lib, const GpMaterial& m, double energyEv, double mfp);

}  // namespace radphys::host
