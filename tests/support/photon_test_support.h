// Shared by the photon tests: discrete lines read from the ENDF/B-VIII.1
// decay sublibrary, and a helper that calls a line-list export with guarded
// arrays.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "radphys.h"

namespace endf_lines {

// Values read from the MF=8 MT=457 spectra of the files named below
// (discrete lines: ER and RI; every spectrum used has FD = 1, so the yield
// per decay is RI as printed).

struct Line {
    double energy;  // eV
    double yield;   // photons per decay
};
using Lines = std::vector<Line>;

// dec-027_Co_060.endf, STYP 0 (NER 6) and STYP 9 (NER 10).
inline const Lines kCo60Gamma = {{347140, 7.5e-5},    {826100, 7.6e-5},  {1173228, 0.9985},
                                 {1332492, 0.999826}, {2158570, 1.2e-5}, {2505692, 2e-8}};
inline const Lines kCo60Xray = {{751.0021, 1.694644e-6}, {852.3381, 8.054986e-7}, {876.89, 1.382648e-8},
                                {883.6421, 5.663777e-7}, {7417.82, 3.189398e-5},  {7435.78, 6.2286e-5},
                                {8222.319, 3.900466e-6}, {8224.59, 7.648101e-6},  {8287.88, 3.34352e-9},
                                {8288.141, 4.859446e-9}};
// dec-055_Cs_137.endf: STYP 0 (NER 1) and beta spectra only.
inline const Lines kCs137Gamma = {{283500, 5.8e-6}};
// dec-056_Ba_137m1.endf: STYP 0 (NER 1), STYP 9 (NER 6).
inline const Lines kBa137mGamma = {{661657, 0.899}};
inline const Lines kBa137mXray = {{4470, 9.659496e-3}, {31817, 2.10432e-2}, {32194, 3.83874e-2},
                                  {36304, 3.67434e-3}, {36378, 7.09386e-3}, {37255, 2.24406e-3}};
// dec-011_Na_022.endf: STYP 0 (NER 1); STYP 9 (NER 3) ends with the
// annihilation line, evaluated at 510998.9 eV and kept at 511000 eV. Its
// yield is twice the positron fraction: the STYP 2 spectrum's RIS are
// 0.8989 and 5.5e-4, so 2 x 0.89945 = 1.7989.
inline const Lines kNa22Gamma = {{1274537, 0.99941}};
inline const Lines kNa22Xray = {{848, 5.566406e-4}, {849, 1.113281e-3}, {511000, 2 * (0.8989 + 5.5e-4)}};
// dec-018_Ar_037.endf: electron capture, no STYP 0; STYP 9 (NER 4) with
// the 2816 eV energy twice.
inline const Lines kAr37Xray = {
    {2621, 2.7069e-2}, {2622, 5.50403e-2}, {2816, 1.732416e-3}, {2816, 3.42874e-3}};
// dec-009_F_018.endf: no STYP 0; STYP 9 (NER 2) with the annihilation line.
inline const Lines kF18Xray = {{525, 2.5647e-4}, {511000, 1.9346}};
// dec-001_H_003.endf: a single beta-minus spectrum (STYP 1), no photons.
inline const Lines kNone = {};

}  // namespace endf_lines

namespace photon_test {

using endf_lines::Lines;

using LineExport = int32_t(RADPHYS_CALL*)(double*, double*, int32_t, int32_t, int32_t);

constexpr double kSentinel = -999.0;
constexpr size_t kListSize = 1000;

// Calls an export with sentinel-filled arrays of 1000 elements; returns the
// result and the lines written, and checks that nothing outside 1..n changed.
struct Call {
    int32_t result;
    Lines lines;
};

inline Call CallExport(LineExport fn, int32_t z, int32_t a, int32_t i) {
    std::vector<double> energies(kListSize, kSentinel), yields(kListSize, kSentinel);
    Call c{fn(energies.data(), yields.data(), z, a, i), {}};
    EXPECT_EQ(energies[0], kSentinel) << "element 0 written";
    EXPECT_EQ(yields[0], kSentinel) << "element 0 written";
    const size_t n = c.result > 0 ? static_cast<size_t>(c.result) : 0;
    for (size_t k = 1; k <= n; ++k) c.lines.push_back({energies[k], yields[k]});
    for (size_t k = n + 1; k < kListSize; ++k) {
        if (energies[k] != kSentinel || yields[k] != kSentinel) {
            ADD_FAILURE() << "element " << k << " written beyond the " << n << " returned";
            break;
        }
    }
    return c;
}

inline void ExpectLines(const Lines& actual, const Lines& expected) {
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t k = 0; k < expected.size(); ++k) {
        EXPECT_DOUBLE_EQ(actual[k].energy, expected[k].energy) << "line " << k + 1;
        EXPECT_DOUBLE_EQ(actual[k].yield, expected[k].yield) << "line " << k + 1;
    }
}

}  // namespace photon_test
