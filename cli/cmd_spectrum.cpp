// radphys spectrum: the photon spectrum of a decayed mixture.
#include <cstdio>
#include <vector>

#include "arguments.h"
#include "command.h"
#include "decay_spectrum.h"
#include "result_units.h"
#include "table_output.h"
#include "units.h"

namespace {

// The help text of `radphys spectrum`, handed to the registration at the end of the file.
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
    // The option lists come from SpectrumValueOptions and SpectrumFlagOptions.
    // ComputeDecaySpectrum does all the checking, decaying and line merging, so run only prints
    // its result.
    const Arguments a = ParseArguments(args, SpectrumValueOptions(), SpectrumFlagOptions());
    const DecaySpectrum s = ComputeDecaySpectrum(lib, a);

    // The daughters note always goes to stderr, so it never mixes into the table on stdout.
    if (!s.daughtersNote.empty()) std::fprintf(stderr, "%s\n", s.daughtersNote.c_str());

    const bool csv = a.has("--csv");
    // In text output, the summary and the combined-here note go to stdout before the table. In
    // CSV, the summary is dropped and the note moves to stderr, leaving stdout as the table alone.
    if (!csv) {
        std::printf("inventory after %s: %d nuclide%s, total activity %s Bq\n", ReadableTime(s.endSeconds).c_str(),
                    s.nuclides, s.nuclides == 1 ? "" : "s", FormatNumber(s.activityBq).c_str());
        if (s.combinedHere) std::printf("%s\n", kSpectrumCombinedNote);
    } else if (s.combinedHere) {
        std::fprintf(stderr, "radphys spectrum: %s\n", kSpectrumCombinedNote);
    }
    TextTable t({"energy (keV)", "yield (per decay)", "photons/s"});
    // Photons per second is a line's yield times the total activity; a yield of 0.85 at 3.7e10 Bq
    // gives 3.145e10.
    for (const SpectrumLine& l : s.lines) {
        if (csv)  // read by programs: full precision
            t.addRow({RoundTripNumber(l.energyEv / 1000.0), RoundTripNumber(l.yield),
                      RoundTripNumber(l.yield * s.activityBq)});
        else
            t.addRow({FormatNumber(l.energyEv / 1000.0, 8), FormatNumber(l.yield, 7),
                      FormatNumber(l.yield * s.activityBq)});
    }
    // leftOut counts the lines dropped by --min-yield. Its note follows the same rule: stderr for
    // CSV, stdout for text.
    if (s.leftOut) {
        const std::string text = std::to_string(s.leftOut) + " line(s) with a yield at or below " +
                                 FormatNumber(s.minYield) + " per decay left out (--min-yield)";
        if (csv)
            std::fprintf(stderr, "radphys spectrum: %s\n", text.c_str());
        else
            std::printf("%s\n", text.c_str());
    }
    t.print(stdout, csv);
    // In CSV, an empty spectrum leaves only the header row.
    if (s.lines.empty() && !csv) std::printf("(no photon lines)\n");
    return kExitOk;
}

const CommandRegistration registration({"spectrum", "photon spectrum of a decayed mixture", kHelp, run});

}  // namespace
