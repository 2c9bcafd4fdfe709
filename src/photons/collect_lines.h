// Collecting a nuclide's lines above the energy cut-off into a line list.
#pragma once

#include <cstdint>

namespace radphys {

// The two line tables of the library: gamma rays, and X-rays together with
// the 511 keV annihilation radiation of positron emitters.
enum class LineTable { kGamma, kXray };

// Appends to the line list (energies[], yields[], filled from element 1) the
// lines of the nuclide at `row` in `table` whose energy lies strictly above
// the current energy cut-off, starting at element position + 1, in storage
// order (ascending energy). Returns how many lines it appended; a row without
// lines, or outside the line index, appends nothing.
int32_t CollectLines(LineTable table, int32_t row, double* energies, double* yields, int32_t position);

// Number of lines the nuclide at `row` has in `table`, regardless of the
// cut-off (0 for a row without lines or outside the line index).
int32_t LineCount(LineTable table, int32_t row);

}  // namespace radphys
