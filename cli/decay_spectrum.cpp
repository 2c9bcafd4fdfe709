// The spectrum of `radphys spectrum`: the inventory decayed by DECAY to the
// end of the grid, then the library's own inventory spectrum (GETPHOTONS or
// GETGAMMA of nuclide 0), or, for more lines than its work list holds, the
// same combination done here from each nuclide's lines.
#include "decay_spectrum.h"

#include <cmath>

#include "command.h"
#include "decay_run.h"
#include "inventory_lines.h"
#include "nuclide_names.h"
#include "status_codes.h"
#include "units.h"

const char kSpectrumCombinedNote[] =
    "(the inventory has more lines than the library's work list of 999: the spectrum was combined here "
    "from each nuclide's own lines, weighted by its share of the activity)";

const std::set<std::string>& SpectrumValueOptions() {
    static const std::set<std::string> options{"--from", "--end", "--points", "--min-yield"};
    return options;
}

const std::set<std::string>& SpectrumFlagOptions() {
    static const std::set<std::string> flags{"--gamma", "--csv", "--equilibrium"};
    return flags;
}

DecaySpectrum ComputeDecaySpectrum(const RadphysLibrary& lib, const Arguments& a) {
    for (auto [fn, name] : {std::pair{reinterpret_cast<const void*>(lib.GETBEQ), "GETBEQ"},
                            {reinterpret_cast<const void*>(lib.GETGAMMA), "GETGAMMA"},
                            {reinterpret_cast<const void*>(lib.GETPHOTONS), "GETPHOTONS"},
                            {reinterpret_cast<const void*>(lib.HALFLIFE), "HALFLIFE"},
                            {reinterpret_cast<const void*>(lib.GETMASS), "GETMASS"}})
        RequireExport(fn, name);
    DecaySpectrum s;
    if (const std::string* y = a.value("--min-yield")) {
        s.minYield = ParsePlainNumber(*y, "--min-yield");
        if (!(s.minYield >= 0) || !std::isfinite(s.minYield))
            throw UsageError{"--min-yield: a yield of 0 or more (photons per decay), not '" + *y + "'"};
    }
    if (a.positional.empty() && !a.value("--from"))
        throw InputError("name at least one NUCLIDE=AMOUNT (e.g. Cs-137=1GBq), or an inventory file with --from");
    const TimeGrid grid = ParseTimeGrid(a, 2, false);
    std::vector<Parent> parents = ParseParents(lib, a, false);
    if (a.has("--equilibrium")) parents = WithEquilibriumStart(lib, parents);

    // Activities (mode 2) at the last time point weight the lines.
    const DecayTable table = RunDecay(lib, parents, grid, 2);
    std::vector<InventoryMember> members;
    for (int32_t c = 1; c <= table.columns; ++c) {
        const double bq = table.at(grid.points, c);
        members.push_back({table.nuclide(c), bq});
        if (bq > 0) s.activityBq += bq;
    }
    s.endSeconds = grid.end;
    s.nuclides = table.columns;

    // The library's own inventory spectrum while it fits its work list.
    const bool gammaOnly = a.has("--gamma");
    std::vector<double> energies(1000), yields(1000);
    const int32_t n = gammaOnly ? lib.GETGAMMA(energies.data(), yields.data(), 0, 0, 0)
                                : lib.GETPHOTONS(energies.data(), yields.data(), 0, 0, 0);
    lib.RESETMEM();
    std::vector<InventoryLine> lines;
    if (n >= 0) {
        for (int32_t k = 1; k <= n; ++k) lines.push_back({energies[k], yields[k]});
    } else if (n == radphys::kInventoryTooManyLines) {
        lines = CombineInventoryLines(lib, members, gammaOnly);
        s.combinedHere = true;
    } else {
        throw LibraryError("the inventory holds a nuclide that is not in the data set");
    }
    for (const InventoryLine& l : lines) {
        if (s.minYield > 0 && !(l.yield > s.minYield))
            ++s.leftOut;
        else
            s.lines.push_back({l.energyEv, l.yield});
    }
    // The lines of daughters still growing in at the end are counted at their
    // activity then: the note says so, and how to start with them in
    // equilibrium. It is made after the spectrum, since it decays on its own.
    if (!a.has("--equilibrium")) s.daughtersNote = DaughtersNote(lib, parents, grid.end, "spectrum", s.activityBq);
    return s;
}
