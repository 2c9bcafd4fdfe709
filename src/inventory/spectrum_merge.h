// The last step of an inventory spectrum: a list of lines, each yield
// already weighted by its nuclide's share of the activity, put in descending
// energy with the lines of exactly equal energy merged into one.
//
// The library's inventory spectrum (fixed work lists on the stack) and the
// host library's spectrum of an inventory of any size (lists on the heap)
// both end here, so the two give the same doubles for the same weighted
// lines: the same sort, and equal-energy yields added in the same order.
// This file and its dependencies are compiled once into the static target
// that both shared libraries link (see CMakeLists.txt).
#pragma once

#include <cstdint>

namespace radphys {

// A merged yield that is no finite number (weighted yields near the largest
// doubles); nothing written. Not a status of any export: each caller reports
// it in its own terms.
inline constexpr int32_t kSpectrumMergeNotFinite = -1;

// The caller's scratch for a list of n lines: arrays of n + 1 elements each,
// used from element 1.
struct SpectrumMergeWork {
    int32_t* order;        // ascending permutation of the energies
    double* energy;        // descending energies, run heads moved together
    double* yield;         // their yields, merged into the run heads
    int32_t* runStart;     // first position of each run of equal energies
    int32_t* runPosition;  // place of each entry within its run
};

// Reads energies[1..n] (eV) and yields[1..n], writes the distinct energies in
// descending order into outEnergies[1..R] and their summed yields into
// outYields[1..R], and returns R (0 for n < 1, nothing written). Lines of
// exactly equal energy become one, their yields added in the order of the
// descending list. Element 0 and elements beyond R are never written, and
// nothing at all when a merged yield is no finite number
// (kSpectrumMergeNotFinite).
//
// The order is an index sort of the energies read backwards; the index sort
// keeps at most log2(n) ranges pending, so its stack suffices for any list
// that fits in memory.
int32_t MergeSpectrumLines(const double* energies, const double* yields, int32_t n, const SpectrumMergeWork& work,
                           double* outEnergies, double* outYields);

}  // namespace radphys
