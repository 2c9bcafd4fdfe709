// The photon spectrum `radphys spectrum` lists, computed from its arguments:
// shared by the command and the web API, so both give the same lines.
#pragma once

#include <cstddef>
#include <set>
#include <string>
#include <vector>

#include "arguments.h"
#include "library.h"

// The options of `radphys spectrum` that take a value, and its flags.
const std::set<std::string>& SpectrumValueOptions();
const std::set<std::string>& SpectrumFlagOptions();

// One line of the spectrum as the command and the web page show it.
struct SpectrumLine {
    double energyEv;
    double yield;  // photons per decay of the inventory as a whole
};

struct DecaySpectrum {
    double endSeconds = 0.0;        // the time of the spectrum
    int nuclides = 0;               // in the inventory at that time
    double activityBq = 0.0;        // the inventory's total activity then
    std::vector<SpectrumLine> lines;        // descending energy, above minYield
    double minYield = 0.0;          // --min-yield (0: every line)
    size_t leftOut = 0;             // lines at or below minYield
    bool combinedHere = false;      // more lines than the library's work list
    std::string daughtersNote;      // daughters still growing in at the end (empty: none)
};

// Reads the parents (typed, or --from an inventory file), the time grid, --gamma, --equilibrium and --min-yield
// from `a` (as the command line gives them), decays the inventory to the
// grid's end and lists its photon lines. Leaves the library's decay store
// empty. Throws InputError (a usage error among them) or LibraryError.
DecaySpectrum ComputeDecaySpectrum(const radphys::host::RadphysLibrary& lib, const Arguments& a);

// The note printed when the spectrum was combined from each nuclide's lines.
extern const char kSpectrumCombinedNote[];
