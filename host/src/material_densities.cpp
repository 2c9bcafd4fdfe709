#include "material_densities.h"

#include "materials.h"

namespace radphys::host {

namespace {

// Elements 1..92: the nominal densities of the NIST attenuation tables'
// element list (room temperature; gases at 20 C and 1 atm; carbon as
// graphite). The compound rows carry theirs in the material table
// (materials.h), from NIST's table of materials.
constexpr double kElementDensity[93] = {
    0,
    8.375e-05, 1.663e-04, 0.534,     1.848,     2.37,      1.7,       1.165e-03, 1.332e-03, 1.58e-03,  8.385e-04,  //  1-10
    0.971,     1.74,      2.699,     2.33,      2.2,       2.0,       2.995e-03, 1.662e-03, 0.862,     1.55,       // 11-20
    2.989,     4.54,      6.11,      7.18,      7.44,      7.874,     8.9,       8.902,     8.96,      7.133,      // 21-30
    5.904,     5.323,     5.73,      4.5,       7.072e-03, 3.478e-03, 1.532,     2.54,      4.469,     6.506,      // 31-40
    8.57,      10.22,     11.5,      12.41,     12.41,     12.02,     10.5,      8.65,      7.31,      7.31,       // 41-50
    6.691,     6.24,      4.93,      5.485e-03, 1.873,     3.5,       6.154,     6.657,     6.71,      6.9,        // 51-60
    7.22,      7.46,      5.243,     7.9004,    8.229,     8.55,      8.795,     9.066,     9.321,     6.73,       // 61-70
    9.84,      13.31,     16.654,    19.3,      21.02,     22.57,     22.42,     21.45,     19.32,     13.546,     // 71-80
    11.72,     11.35,     9.747,     9.32,      9.32,      9.066e-03, 1.0,       5.0,       10.07,     11.72,      // 81-90
    15.37,     18.95,                                                                                             // 91-92
};

}  // namespace

std::optional<double> NominalDensity(int32_t row) {
    if (row >= 1 && row <= 92) return kElementDensity[row];
    for (const MaterialRow& m : MaterialRows()) {
        if (m.row == row && m.density > 0) return m.density;
    }
    return std::nullopt;
}

}  // namespace radphys::host
