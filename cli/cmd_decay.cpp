// radphys decay: a parent nuclide, or a mixture of parents, decayed over a
// time grid with all descendants.
#include <cstdio>
#include <vector>

#include "arguments.h"
#include "command.h"
#include "decay_quantities.h"
#include "decay_run.h"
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

struct Mode {
    const char* name;
    int32_t code;  // DECAY's output mode; heat and decays are derived from activities
    ResultQuantity quantity;
};
constexpr Mode kModes[] = {{"activity", 2, ResultQuantity::Activity}, {"mass", 1, ResultQuantity::Mass},
                           {"dose", 3, ResultQuantity::DoseRate},     {"toxicity", 4, ResultQuantity::Toxicity},
                           {"heat", 2, ResultQuantity::Heat},         {"decays", 2, ResultQuantity::Decays}};

int run(const RadphysLibrary& lib, const std::vector<std::string>& args) {
    RequireExport(reinterpret_cast<const void*>(lib.HALFLIFE), "HALFLIFE");
    RequireExport(reinterpret_cast<const void*>(lib.GETMASS), "GETMASS");
    const Arguments a = ParseArguments(
        args, {"--from", "--mass", "--activity", "--amount", "--end", "--points", "--start", "--mode", "--time-unit", "--unit"},
        {"--csv", "--split", "--equilibrium", "--all-members"});
    if (a.positional.empty() && !a.value("--from"))
        throw InputError("name a nuclide, a mixture as NUCLIDE=AMOUNT ..., or an inventory file with --from");
    const Mode* mode = &kModes[0];
    if (const std::string* m = a.value("--mode")) {
        mode = nullptr;
        for (const Mode& candidate : kModes)
            if (*m == candidate.name) mode = &candidate;
        if (!mode)
            throw InputError("--mode: unknown mode '" + *m +
                             "' (use activity, mass, dose, toxicity, heat or decays)");
    }
    const std::string modeName = mode->name;
    if (a.has("--split") && modeName != "heat") throw InputError("--split goes with --mode heat");
    if (a.has("--all-members") && modeName != "heat") throw InputError("--all-members goes with --mode heat");
    ResultUnit unit{ResultBaseUnit(mode->quantity), 1.0, false, false};
    if (const std::string* u = a.value("--unit")) unit = ParseResultUnit(*u, mode->quantity, "--unit");
    const TimeGrid grid = ParseTimeGrid(a, 11, true);
    Quantity timeUnit = grid.endTyped;
    if (const std::string* u = a.value("--time-unit")) timeUnit = ParseUnit(*u, Dimension::Time, "--time-unit");
    std::vector<Parent> parents = ParseParents(lib, a, true);
    if (a.has("--equilibrium")) parents = WithEquilibriumStart(lib, parents);

    const DecayTable table = RunDecay(lib, parents, grid, mode->code);
    lib.RESETMEM();

    // The columns: DECAY's table as it stands, or the quantities derived
    // from its activities.
    std::vector<QuantityColumn> columns;
    std::vector<std::string> unevaluated;
    if (modeName == "heat") {
        std::vector<std::string> leftOut;
        columns = HeatColumns(table, grid.points, a.has("--split"), unevaluated, a.has("--all-members"), parents, leftOut);
        if (!leftOut.empty()) {
            std::string names;
            for (const std::string& n : leftOut) names += (names.empty() ? "" : ", ") + n;
            std::fprintf(stderr, "note: %zu member(s) with no heat to speak of (below %s of the total) left out: %s; "
                                 "--all-members lists them\n",
                         leftOut.size(), FormatNumber(kNegligibleHeatShare).c_str(), names.c_str());
        }
    } else if (modeName == "decays") {
        columns = DecayCountColumns(table, grid.points, parents);
    } else {
        QuantityColumn total{"total", std::vector<double>(static_cast<size_t>(grid.points), 0.0)};
        for (int32_t c = 1; c <= table.columns; ++c) {
            const NuclideIdentity id = table.nuclide(c);
            QuantityColumn column{NuclideName(id.z, id.a, id.i), {}};
            for (int32_t r = 1; r <= grid.points; ++r) {
                // mol and atoms depend on the nuclide: each column in its own
                // right, the total as the sum of the converted columns.
                const double value = ConvertResult(table.at(r, c), unit, id);
                column.values.push_back(value);
                total.values[static_cast<size_t>(r - 1)] += value;
            }
            columns.push_back(std::move(column));
        }
        columns.push_back(std::move(total));
    }
    if (modeName == "heat" || modeName == "decays")
        for (QuantityColumn& column : columns)
            for (double& v : column.values) v *= unit.perBase;
    for (const std::string& name : unevaluated)
        std::fprintf(stderr,
                     "radphys decay: the evaluation gives no mean decay energies for %s; only its "
                     "fission fragments count in its heat\n",
                     name.c_str());

    // A parent alone at time 0 is seldom the source in hand: name the
    // daughters the first row leaves out (heat: Sr-90 without its Y-90).
    if (!a.has("--equilibrium") && (modeName == "heat" || modeName == "decays" || modeName == "dose")) {
        const double first = table.at(1, 0);
        double shown = 0;
        if (modeName == "heat")
            shown = columns.back().values.front() / unit.perBase;
        else if (modeName != "decays")
            for (int32_t c = 1; c <= table.columns; ++c) shown += table.at(1, c);
        const std::string note = DaughtersNote(lib, parents, first, modeName, shown);
        if (!note.empty()) std::fprintf(stderr, "%s\n", note.c_str());
    }

    const bool csv = a.has("--csv");
    // CSV is read by programs: every digit of the double; the aligned table
    // is read by people: six significant digits.
    const TextTable::Digits digits = csv ? TextTable::Digits::kRoundTrip : TextTable::Digits::kSix;
    std::vector<std::string> headers{"time (" + timeUnit.unit + ")"};
    for (const QuantityColumn& column : columns) headers.push_back(column.heading + " (" + unit.shown + ")");
    TextTable t(headers);
    for (int32_t r = 1; r <= grid.points; ++r) {
        t.beginRow();
        t.number(table.at(r, 0) / timeUnit.factor, digits);
        for (const QuantityColumn& column : columns) t.number(column.values[static_cast<size_t>(r - 1)], digits);
    }
    t.print(stdout, csv);
    return kExitOk;
}

const CommandRegistration registration({"decay", "decay a nuclide or a mixture over a time grid", kHelp, run});

}  // namespace
