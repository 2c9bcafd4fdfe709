// The decay table of `radphys decay`: the parents and the time grid read
// from the arguments, DECAY run on them, and the columns of the mode asked
// for (DECAY's own, or heat and decay counts derived from its activities).
#include "decay_table.h"

#include "command.h"
#include "decay_run.h"
#include "nuclide_names.h"
#include "result_units.h"
#include "units.h"

namespace {

struct Mode {
    const char* name;
    int32_t code;  // DECAY's output mode; heat and decays are derived from activities
    ResultQuantity quantity;
};
constexpr Mode kModes[] = {{"activity", 2, ResultQuantity::Activity}, {"mass", 1, ResultQuantity::Mass},
                           {"dose", 3, ResultQuantity::DoseRate},     {"toxicity", 4, ResultQuantity::Toxicity},
                           {"heat", 2, ResultQuantity::Heat},         {"decays", 2, ResultQuantity::Decays}};

}  // namespace

const std::set<std::string>& DecayValueOptions() {
    static const std::set<std::string> options{"--from",  "--mass", "--activity",  "--amount", "--end",
                                               "--points", "--start", "--mode", "--time-unit", "--unit"};
    return options;
}

const std::set<std::string>& DecayFlagOptions() {
    static const std::set<std::string> flags{"--csv", "--split", "--equilibrium", "--all-members"};
    return flags;
}

DecayResultTable ComputeDecayTable(const RadphysLibrary& lib, const Arguments& a) {
    RequireExport(reinterpret_cast<const void*>(lib.HALFLIFE), "HALFLIFE");
    RequireExport(reinterpret_cast<const void*>(lib.GETMASS), "GETMASS");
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
    std::string leftOutNote;
    if (modeName == "heat") {
        std::vector<std::string> leftOut;
        columns = HeatColumns(table, grid.points, a.has("--split"), unevaluated, a.has("--all-members"), parents, leftOut);
        if (!leftOut.empty()) {
            std::string names;
            for (const std::string& n : leftOut) names += (names.empty() ? "" : ", ") + n;
            leftOutNote = "note: " + std::to_string(leftOut.size()) + " member(s) with no heat to speak of (below " +
                          FormatNumber(kNegligibleHeatShare) + " of the total) left out: " + names +
                          "; --all-members lists them";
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
    DecayResultTable out;
    // A parent alone at time 0 is seldom the source in hand: name the
    // daughters the first row leaves out (heat: Sr-90 without its Y-90).
    if (!a.has("--equilibrium") && (modeName == "heat" || modeName == "decays" || modeName == "dose")) {
        const double first = table.at(1, 0);
        double shown = 0;
        if (modeName == "heat")
            shown = columns.back().values.front() / unit.perBase;
        else if (modeName != "decays")
            for (int32_t c = 1; c <= table.columns; ++c) shown += table.at(1, c);
        out.daughtersNote = DaughtersNote(lib, parents, first, modeName, shown);
    }
    out.leftOutNote = std::move(leftOutNote);
    out.mode = modeName;
    out.unit = unit.shown;
    out.timeUnit = timeUnit.unit;
    for (int32_t r = 1; r <= grid.points; ++r) out.times.push_back(table.at(r, 0) / timeUnit.factor);
    out.columns = std::move(columns);
    out.unevaluated = std::move(unevaluated);
    return out;
}
