// A nuclide's lines in the line tables, and collecting those above the
// energy cut-off into a line list.
#pragma once

#include <cstdint>

#include "photons/line_tables.h"

namespace radphys {

// The two line tables of the library: gamma rays, and X-rays together with
// the 511 keV annihilation radiation of positron emitters.
enum class LineTable { kGamma, kXray };

// The consecutive records that hold one nuclide's lines, ascending energy.
struct LineRun {
    const LineRecord* first;
    int32_t count;
};

// Every line of the nuclide at `row` in `table`, regardless of the cut-off;
// empty for a row without lines or outside the line index.
LineRun LinesOfRow(LineTable table, int32_t row);

// Appends to the line list (energies[], yields[], filled from element 1) the
// lines of the nuclide at `row` in `table` whose energy lies strictly above
// the current energy cut-off, starting at element position + 1, in storage
// order (ascending energy). Returns how many lines it appended.
int32_t CollectLines(LineTable table, int32_t row, double* energies, double* yields, int32_t position);

}  // namespace radphys
