// radphys decay: a parent nuclide, or a mixture of parents, decayed over a
// time grid with all descendants.
#include <cstdio>
#include <vector>

#include "arguments.h"
#include "command.h"
#include "decay_quantities.h"
#include "decay_run.h"
#include "decay_table.h"
#include "nuclide_names.h"
#include "result_units.h"
#include "table_output.h"
#include "units.h"

namespace {

const char kHelp[] =
    "usage: radphys decay NUCLIDE [--activity A | --mass M] --end T [options]\n"
    "       radphys decay NUCLIDE=AMOUNT... --end T [options]\n"
    "       radphys decay --from INVENTORY.csv [NUCLIDE=AMOUNT...] --end T [options]\n"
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
    "  --from FILE     the parents from an inventory file: one NUCLIDE,AMOUNT[,UNIT]\n"
    "                  per line (Cs-137,3.7e10,Bq or Co-60,10 mCi; a bare amount is\n"
    "                  Bq; also g, mol, atoms), an optional header row, # comments\n"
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
    "                  an unshielded point source, Sv/h), toxicity (activity times\n"
    "                  the ingestion dose coefficient, Sv), heat (decay heat from\n"
    "                  the evaluated mean energies per decay, W) or decays (number\n"
    "                  of decays from time 0 to each time point)\n"
    "  --unit U        unit of the results: Bq, kBq .. EBq, pCi .. MCi, dpm\n"
    "                  (activity); pg .. kg, mol, mmol, umol, atoms (mass); nSv/h ..\n"
    "                  Sv/h, mrem/h, uSv/s ... (dose); nSv .. Sv, mrem (toxicity);\n"
    "                  nW .. MW (heat)\n"
    "  --split         with --mode heat: alpha (heavy particles and fission\n"
    "                  fragments), beta (electrons) and gamma (photons) columns\n"
    "                  per nuclide and summed\n"
    "  --all-members   with --mode heat: a column for every member, even one with\n"
    "                  no heat to speak of (a stable end member)\n"
    "  --equilibrium   each parent starts with its short-lived descendants in\n"
    "                  equilibrium (as the dose command's daughters: Cs-137 brings\n"
    "                  Ba-137m at its branching); they decay from there as parents\n"
    "                  of their own. A descendant listed itself keeps its amount\n"
    "  --csv           comma-separated output, numbers in full precision\n"
    "\n"
    "Atoms are counted: each nuclide shows its own mass (mass falls along an alpha\n"
    "chain, the helium carrying the rest), and in equilibrium a daughter has its\n"
    "parent's activity times the branchings. Every daughter is 0 at time 0\n"
    "(unless --equilibrium).\n"
    "A nuclide is listed once its mass exceeds 1e-25 g or its activity a millionth\n"
    "of the chain's. Spontaneous-fission products and nuclides with Z of 100 or\n"
    "more are not listed; their atoms are accounted for.\n"
    "\n"
    "Heat counts all the energy of the decays except the neutrinos', as if the\n"
    "source absorbed its own radiation (see docs/decay_heat.md).\n"
    "\n"
    "examples: radphys decay Cs-137 --activity 1GBq --end 100y --points 11\n"
    "          radphys decay Pu-238=1g --end 10y --points 3 --mode heat --split\n"
    "          radphys decay Cs-137=1GBq Co-60=10mCi --end 30y --start 1d --points 20\n";

// Parsing the amounts, decaying and choosing the columns all happen inside ComputeDecayTable. run
// only sends that table's notes to stderr and lays the table out on stdout, so the stdout of a
// --csv run holds nothing but the table and stays readable by a program.
int run(const RadphysLibrary& lib, const std::vector<std::string>& args) {
    // The option sets come from DecayValueOptions and DecayFlagOptions. An option missing from
    // them ends in a UsageError from ParseArguments before any decay is computed, and so does a
    // value option given twice.
    const Arguments a = ParseArguments(args, DecayValueOptions(), DecayFlagOptions());
    const DecayResultTable table = ComputeDecayTable(lib, a);
    // An empty note means nothing was left out of the listing; a non-empty one is printed once,
    // before any row.
    if (!table.leftOutNote.empty()) std::fprintf(stderr, "%s\n", table.leftOutNote.c_str());
    // Each nuclide in table.unevaluated gets its own warning line, saying that only its fission
    // fragments count toward its heat.
    for (const std::string& name : table.unevaluated)
        std::fprintf(stderr,
                     "radphys decay: the evaluation gives no mean decay energies for %s; only its "
                     "fission fragments count in its heat\n",
                     name.c_str());

    // The note on daughters, like the others, goes to stderr, so it never mixes with the numbers
    // on stdout.
    if (!table.daughtersNote.empty()) std::fprintf(stderr, "%s\n", table.daughtersNote.c_str());

    // The same TextTable serves both outputs. The --csv flag decides the number precision here and
    // the layout when the table is printed.
    const bool csv = a.has("--csv");
    // CSV is read by programs: every digit of the double; the aligned table
    // is read by people: six significant digits.
    const TextTable::Digits digits = csv ? TextTable::Digits::kRoundTrip : TextTable::Digits::kSix;
    // The first column is time, in table.timeUnit. Every quantity column shares the single
    // table.unit, so a column headed Cs-137 in Bq is printed as "Cs-137 (Bq)".
    std::vector<std::string> headers{"time (" + table.timeUnit + ")"};
    for (const QuantityColumn& column : table.columns) headers.push_back(column.heading + " (" + table.unit + ")");
    TextTable t(headers);
    // Row r takes values[r] from every column, so each column has to hold one value per entry of
    // table.times, and the rows follow the order of the times.
    for (size_t r = 0; r < table.times.size(); ++r) {
        t.beginRow();
        t.number(table.times[r], digits);
        for (const QuantityColumn& column : table.columns) t.number(column.values[r], digits);
    }
    // The second argument picks the layout: comma-separated when --csv was given, aligned columns
    // for a person otherwise.
    t.print(stdout, csv);
    return kExitOk;
}

// This namespace-scope object hands the name "decay", the summary, the help text and run to
// CommandRegistration during static initialisation; nothing else in this file refers to run.
const CommandRegistration registration({"decay", "decay a nuclide or a mixture over a time grid", kHelp, run});

}  // namespace
