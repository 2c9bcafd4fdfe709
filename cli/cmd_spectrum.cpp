// radphys spectrum: the photon spectrum of a decayed mixture.
#include <cmath>
#include <cstdio>
#include <vector>

#include "arguments.h"
#include "command.h"
#include "decay_run.h"
#include "inventory_lines.h"
#include "nuclide_names.h"
#include "status_codes.h"
#include "table_output.h"
#include "result_units.h"
#include "units.h"

namespace {

const char kHelp[] =
    "usage: radphys spectrum NUCLIDE=AMOUNT... --end T [--points N] [--gamma]\n"
    "       radphys spectrum --from INVENTORY.csv [NUCLIDE=AMOUNT...] --end T ...\n"
    "                        [--equilibrium] [--min-yield Y] [--csv]\n"
    "\n"
    "Decays a mixture of parent nuclides together with all their descendants\n"
    "from time 0 to T and lists the photon spectrum of the inventory at T: every\n"
    "line of every nuclide present, weighted by that nuclide's share of the\n"
    "inventory's activity, in descending energy, lines of equal energy merged.\n"
    "  energy            keV\n"
    "  yield             photons per decay of the inventory as a whole\n"
    "  photons/s         yield times the inventory's total activity\n"
    "The total activity at T is printed first (Bq).\n"
    "\n"
    "  NUCLIDE=AMOUNT the parent and its amount at time 0: an activity\n"
    "                 (Cs-137=1GBq, Co-60=10mCi; a bare number is Bq) or a mass,\n"
    "                 always with its unit (Co-60=2.5mg)\n"
    "  --from FILE    the parents from an inventory file: one NUCLIDE,AMOUNT[,UNIT]\n"
    "                 per line (Cs-137,3.7e10,Bq; a bare amount is Bq), as decay\n"
    "  --end T        decay time, above 0 (s, min, h, d, wk, y; bare: s)\n"
    "  --points N     time points of the grid from 0 to T (1..1000, default 2);\n"
    "                 only the last one enters the spectrum\n"
    "  --gamma        gamma lines only (no X-rays, no annihilation radiation)\n"
    "  --equilibrium  each parent starts with its short-lived descendants in\n"
    "                 equilibrium (Cs-137 with Ba-137m), as radphys decay does\n"
    "  --min-yield Y  list only lines with a yield above Y (photons per decay of\n"
    "                 the inventory, e.g. 1e-4); a note counts those left out\n"
    "\n"
    "The energy cut-off does not apply to an inventory spectrum. The library\n"
    "combines at most 999 lines itself; a larger inventory is combined here from\n"
    "each nuclide's own lines in the same way, and a note says so.\n"
    "\n"
    "example: radphys spectrum Cs-137=1GBq Co-60=2GBq --end 10y\n";

int run(const RadphysLibrary& lib, const std::vector<std::string>& args) {
    for (auto [fn, name] : {std::pair{reinterpret_cast<const void*>(lib.GETBEQ), "GETBEQ"},
                            {reinterpret_cast<const void*>(lib.GETGAMMA), "GETGAMMA"},
                            {reinterpret_cast<const void*>(lib.GETPHOTONS), "GETPHOTONS"},
                            {reinterpret_cast<const void*>(lib.HALFLIFE), "HALFLIFE"},
                            {reinterpret_cast<const void*>(lib.GETMASS), "GETMASS"}})
        RequireExport(fn, name);
    Arguments a = ParseArguments(args, {"--from", "--end", "--points", "--min-yield"}, {"--gamma", "--csv", "--equilibrium"});
    double minYield = 0.0;
    if (const std::string* y = a.value("--min-yield")) {
        minYield = ParsePlainNumber(*y, "--min-yield");
        if (!(minYield >= 0) || !std::isfinite(minYield))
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
    double activity = 0.0;
    for (int32_t c = 1; c <= table.columns; ++c) {
        const double bq = table.at(grid.points, c);
        members.push_back({table.nuclide(c), bq});
        if (bq > 0) activity += bq;
    }

    // The library's own inventory spectrum while it fits its work list.
    const bool gammaOnly = a.has("--gamma");
    std::vector<double> energies(1000), yields(1000);
    const int32_t n = gammaOnly ? lib.GETGAMMA(energies.data(), yields.data(), 0, 0, 0)
                                : lib.GETPHOTONS(energies.data(), yields.data(), 0, 0, 0);
    lib.RESETMEM();
    std::vector<PhotonLine> lines;
    bool combinedHere = false;
    if (n >= 0) {
        for (int32_t k = 1; k <= n; ++k) lines.push_back({energies[k], yields[k]});
    } else if (n == radphys::kInventoryTooManyLines) {
        lines = CombineInventoryLines(lib, members, gammaOnly);
        combinedHere = true;
    } else {
        throw LibraryError("the inventory holds a nuclide that is not in the data set");
    }

    // The lines of daughters still growing in at T are counted at their
    // activity then; say so, and how to start with them in equilibrium.
    if (!a.has("--equilibrium")) {
        const std::string daughters = DaughtersNote(lib, parents, grid.end, "spectrum", activity);
        if (!daughters.empty()) std::fprintf(stderr, "%s\n", daughters.c_str());
    }

    const bool csv = a.has("--csv");
    const std::string note =
        "(the inventory has more lines than the library's work list of 999: the spectrum was combined here "
        "from each nuclide's own lines, weighted by its share of the activity)";
    if (!csv) {
        std::printf("inventory after %s: %d nuclide%s, total activity %s Bq\n", ReadableTime(grid.end).c_str(),
                    table.columns, table.columns == 1 ? "" : "s", FormatNumber(activity).c_str());
        if (combinedHere) std::printf("%s\n", note.c_str());
    } else if (combinedHere) {
        std::fprintf(stderr, "radphys spectrum: %s\n", note.c_str());
    }
    TextTable t({"energy (keV)", "yield (per decay)", "photons/s"});
    size_t leftOut = 0;
    for (const PhotonLine& l : lines) {
        if (minYield > 0 && !(l.yield > minYield)) {
            ++leftOut;
            continue;
        }
        if (csv)  // read by programs: full precision
            t.addRow({RoundTripNumber(l.energyEv / 1000.0), RoundTripNumber(l.yield), RoundTripNumber(l.yield * activity)});
        else
            t.addRow({FormatNumber(l.energyEv / 1000.0, 8), FormatNumber(l.yield, 7), FormatNumber(l.yield * activity)});
    }
    if (leftOut) {
        const std::string text = std::to_string(leftOut) + " line(s) with a yield at or below " +
                                 FormatNumber(minYield) + " per decay left out (--min-yield)";
        if (csv)
            std::fprintf(stderr, "radphys spectrum: %s\n", text.c_str());
        else
            std::printf("%s\n", text.c_str());
    }
    t.print(stdout, csv);
    if (lines.empty() && !csv) std::printf("(no photon lines)\n");
    return kExitOk;
}

const CommandRegistration registration({"spectrum", "photon spectrum of a decayed mixture", kHelp, run});

}  // namespace
