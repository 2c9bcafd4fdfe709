// radphys nuclides: the nuclides of the data set.
#include <algorithm>
#include <cstdio>
#include <utility>
#include <vector>

#include "arguments.h"
#include "command.h"
#include "nuclide_data.h"
#include "nuclide_names.h"
#include "shown_text.h"
#include "table_output.h"
#include "units.h"

namespace {

// The help text of `radphys nuclides`, handed to the registration at the end of the file.
const char kHelp[] =
    "usage: radphys nuclides [--element X] [--min-half-life T] [--csv]\n"
    "\n"
    "Lists the nuclides of the compiled-in data set in ascending mass number:\n"
    "name, Z, A, isomeric state, half-life (readable, and in s; \"stable\" for a\n"
    "stable nuclide) and decay modes. The free neutron is not listed: the\n"
    "library's exports take Z from 1.\n"
    "\n"
    "  --element X         only this element (symbol or atomic number: Cs, 55)\n"
    "  --min-half-life T   only nuclides that live at least T (s, min, h, d, y;\n"
    "                      stable nuclides count as living forever)\n"
    "  --radioactive       only radioactive nuclides\n"
    "  --csv               comma-separated output\n"
    "\n"
    "example: radphys nuclides --element Cs --min-half-life 1d\n";

// HALFLIFE is required before the arguments are parsed, because every listed row calls it.
int run(const RadphysLibrary& lib, const std::vector<std::string>& args) {
    RequireExport(reinterpret_cast<const void*>(lib.HALFLIFE), "HALFLIFE");
    Arguments a = ParseArguments(args, {"--element", "--min-half-life"}, {"--csv", "--radioactive"});
    if (!a.positional.empty()) throw InputError("unexpected argument '" + ShownText(a.positional[0]) + "'");
    int32_t element = -1;
    if (const std::string* e = a.value("--element")) {
        // A symbol or name is tried first. Only when that fails is an all-digit string read as Z,
        // and it must then lie in 1..110.
        element = AtomicNumberOf(*e);
        if (element < 0) {
            // An empty value counts as not numeric: find_first_not_of on an empty string returns
            // npos, and the explicit empty() test catches that.
            const bool numeric = !e->empty() && e->find_first_not_of("0123456789") == std::string::npos;
            if (numeric) element = ParseInteger(*e, "--element");
            if (!numeric || element < 1 || element > 110)
                throw InputError("--element: not an element: '" + ShownText(*e) + "' (a symbol such as Cs, or Z 1..110)");
        }
    }
    // -1 means no limit. A typed 0 is kept and passes every nuclide.
    double minHalfLife = -1;
    if (const std::string* h = a.value("--min-half-life")) {
        minHalfLife = ParseTimeSeconds(*h, "--min-half-life");
        if (minHalfLife < 0) throw InputError("--min-half-life: the time must not be negative");
    }
    const bool radioactiveOnly = a.has("--radioactive");

    TextTable t({"nuclide", "Z", "A", "I", "half-life", "half-life (s)", "decay modes"});
    int count = 0;
    for (const NuclideIdentity& id : DataSetNuclides()) {
        // Z below 1 is always skipped; with --element, so is every other Z.
        if (id.z < 1 || (element >= 0 && id.z != element)) continue;
        const double halfLife = lib.HALFLIFE(id.z, id.a, id.i);
        // A negative half-life is a library refusal, and that nuclide is left out without a
        // message. A half-life of 0 marks a stable nuclide.
        if (halfLife < 0) continue;
        const bool stable = halfLife == 0.0;
        if (radioactiveOnly && stable) continue;
        // Stable nuclides pass any --min-half-life, so the limit applies only to radioactive ones.
        if (minHalfLife >= 0 && !stable && halfLife < minHalfLife) continue;
        // One entry per mode (a mode may feed several states of a daughter).
        std::vector<std::pair<std::string, double>> byMode;
        // Branches with the same mode are summed, in the order the modes first appear. Example:
        // two branches of one mode at 94.4% and 5.6% become a single entry of 100%.
        for (const DecayBranch& b : DecayBranchesOf(id)) {
            auto at = std::find_if(byMode.begin(), byMode.end(), [&](const auto& m) { return m.first == b.mode; });
            if (at == byMode.end()) byMode.push_back({b.mode, b.percent});
            else at->second += b.percent;
        }
        // Modes are joined with single spaces, each followed by its percentage to 4 digits.
        std::string modes;
        for (const auto& [mode, percent] : byMode)
            modes += (modes.empty() ? "" : " ") + mode + " " + FormatNumber(percent, 4) + "%";
        t.addRow({NuclideName(id.z, id.a, id.i), std::to_string(id.z), std::to_string(id.a), std::to_string(id.i),
                  stable ? "stable" : ReadableTime(halfLife), stable ? "" : FormatNumber(halfLife, 8), modes});
        ++count;
    }
    // count is printed below the table only in text output, so CSV stays a bare table.
    const bool csv = a.has("--csv");
    t.print(stdout, csv);
    if (!csv) std::printf("%d nuclide%s\n", count, count == 1 ? "" : "s");
    return kExitOk;
}

const CommandRegistration registration({"nuclides", "list the nuclides of the data set", kHelp, run});

}  // namespace
