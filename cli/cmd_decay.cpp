// radphys decay: a parent nuclide, or a mixture of parents, decayed over a
// time grid with all descendants.
#include <cstdio>
#include <vector>

#include "arguments.h"
#include "command.h"
#include "decay_run.h"
#include "nuclide_names.h"
#include "table_output.h"
#include "units.h"

namespace {

const char kHelp[] =
    "usage: radphys decay NUCLIDE [--activity A | --mass M] --end T [options]\n"
    "       radphys decay NUCLIDE=AMOUNT... --end T [options]\n"
    "\n"
    "Decays a parent nuclide (or several, a mixture) and all its descendants and\n"
    "prints the inventory at each time point: times in rows, nuclides in columns\n"
    "in the order in which they first appear, and the total of each row.\n"
    "\n"
    "  NUCLIDE         a name (Cs-137, cs137, 137Cs, Tc-99m, Ir-192m2, Ir-192n) or\n"
    "                  Z A I (55 137 0)\n"
    "  NUCLIDE=AMOUNT  a parent of a mixture and its amount at time 0: an activity\n"
    "                  (Cs-137=1GBq, Co-60=10mCi; a bare number is Bq) or a mass,\n"
    "                  always with its unit (Co-60=2mg)\n"
    "  --activity A    activity of a single parent at time 0: Bq, kBq, MBq, GBq,\n"
    "                  TBq, PBq, pCi, nCi, uCi, mCi, Ci, kCi, MCi\n"
    "  --mass M        mass of a single parent at time 0: ng, ug, mg, g, kg (bare: g);\n"
    "                  default 1 g\n"
    "  --end T         last time point, above 0: s, ms, min, h, d, wk, y (yr, a),\n"
    "                  ky, My (bare: s)\n"
    "  --points N      number of time points, 1..1000 (default 11); the first is 0\n"
    "                  (with one point, only T)\n"
    "  --start S       first time after 0, before T: the points from S to T are then\n"
    "                  spaced evenly on a logarithmic scale (default 0: linear from\n"
    "                  0 to T)\n"
    "  --time-unit U   unit of the time column (default: the unit of --end)\n"
    "  --mode M        activity (Bq, default), mass (g), dose (dose rate at 1 m from\n"
    "                  an unshielded point source, Sv/h) or toxicity (activity times\n"
    "                  the ingestion dose coefficient, Sv)\n"
    "  --csv           comma-separated output\n"
    "\n"
    "Atoms are counted: each nuclide shows its own mass (mass falls along an alpha\n"
    "chain, the helium carrying the rest), and in equilibrium a daughter has its\n"
    "parent's activity times the branchings. Every daughter is 0 at time 0.\n"
    "A nuclide is listed once its mass exceeds 1e-25 g or its activity a millionth\n"
    "of the chain's. Spontaneous-fission products and nuclides with Z of 100 or\n"
    "more are not listed; their atoms are accounted for.\n"
    "\n"
    "examples: radphys decay Cs-137 --activity 1GBq --end 100y --points 11\n"
    "          radphys decay Cs-137=1GBq Co-60=10mCi --end 30y --start 1d --points 20\n";

struct Mode {
    const char* name;
    int32_t code;
    const char* unit;
};
constexpr Mode kModes[] = {{"activity", 2, "Bq"}, {"mass", 1, "g"}, {"dose", 3, "Sv/h"}, {"toxicity", 4, "Sv"}};

int run(const RadphysLibrary& lib, const std::vector<std::string>& args) {
    RequireExport(reinterpret_cast<const void*>(lib.HALFLIFE), "HALFLIFE");
    RequireExport(reinterpret_cast<const void*>(lib.GETMASS), "GETMASS");
    const Arguments a = ParseArguments(
        args, {"--mass", "--activity", "--amount", "--end", "--points", "--start", "--mode", "--time-unit"},
        {"--csv"});
    if (a.positional.empty()) throw InputError("name a nuclide, or a mixture as NUCLIDE=AMOUNT ...");
    const Mode* mode = &kModes[0];
    if (const std::string* m = a.value("--mode")) {
        mode = nullptr;
        for (const Mode& candidate : kModes)
            if (*m == candidate.name) mode = &candidate;
        if (!mode) throw InputError("--mode: unknown mode '" + *m + "' (use activity, mass, dose or toxicity)");
    }
    const TimeGrid grid = ParseTimeGrid(a, 11, true);
    Quantity timeUnit = grid.endTyped;
    if (const std::string* u = a.value("--time-unit")) timeUnit = ParseUnit(*u, Dimension::Time, "--time-unit");
    const std::vector<Parent> parents = ParseParents(lib, a, true);

    const DecayTable table = RunDecay(lib, parents, grid, mode->code);
    lib.RESETMEM();

    std::vector<std::string> headers{"time (" + timeUnit.unit + ")"};
    for (int32_t c = 1; c <= table.columns; ++c) {
        const NuclideIdentity id = table.nuclide(c);
        headers.push_back(NuclideName(id.z, id.a, id.i) + " (" + mode->unit + ")");
    }
    headers.push_back(std::string("total (") + mode->unit + ")");
    TextTable t(headers);
    for (int32_t r = 1; r <= grid.points; ++r) {
        std::vector<std::string> cells{FormatNumber(table.at(r, 0) / timeUnit.factor)};
        double total = 0;
        for (int32_t c = 1; c <= table.columns; ++c) {
            cells.push_back(FormatNumber(table.at(r, c)));
            total += table.at(r, c);
        }
        cells.push_back(FormatNumber(total));
        t.addRow(cells);
    }
    t.print(stdout, a.has("--csv"));
    return kExitOk;
}

const CommandRegistration registration({"decay", "decay a nuclide or a mixture over a time grid", kHelp, run});

}  // namespace
