// radphys decay: a parent nuclide, or a mixture of parents, decayed over a
// time grid with all descendants.
#include <algorithm>
#include <cstdio>
#include <optional>
#include <vector>

#include "arguments.h"
#include "command.h"
#include "nuclide_names.h"
#include "progress.h"
#include "table_output.h"
#include "units.h"

namespace {

const char kHelp[] =
    "usage: radphys decay NUCLIDE [--mass M] --end T [options]\n"
    "       radphys decay NUCLIDE=MASS... --end T [options]\n"
    "\n"
    "Decays a parent nuclide (or several, a mixture) and all its descendants and\n"
    "prints the inventory at each time point: times in rows, nuclides in columns,\n"
    "in the order in which they first appear.\n"
    "\n"
    "  NUCLIDE         a name (Cs-137, Tc-99m, Ir-192m2) or Z A I (55 137 0)\n"
    "  NUCLIDE=MASS    a parent of a mixture and its mass at time 0, e.g. Co-60=2mg\n"
    "  --mass M        mass of a single parent at time 0 (ug, mg, g, kg; bare: g;\n"
    "                  default 1 g)\n"
    "  --end T         last time point (s, min, h, d, y; bare: s)\n"
    "  --points N      number of time points, 1..1000 (default 11); the first is 0\n"
    "                  (with one point, only T)\n"
    "  --start S       first time after 0: the points from S to T are then spaced\n"
    "                  evenly on a logarithmic scale (default 0: linear from 0 to T)\n"
    "  --mode M        mass (g, default), activity (Bq), dose (dose rate at 1 m\n"
    "                  from an unshielded point source, Sv/h) or toxicity (activity\n"
    "                  times the ingestion dose coefficient, Sv)\n"
    "  --csv           comma-separated output\n"
    "\n"
    "Atoms are counted: each nuclide shows its own mass (mass falls along an alpha\n"
    "chain, the helium carrying the rest), and in equilibrium a daughter has its\n"
    "parent's activity times the branchings. Every daughter is 0 at time 0.\n"
    "A nuclide is listed once its mass exceeds 1e-25 g or its activity a millionth\n"
    "of the chain's. Spontaneous-fission products and nuclides with Z of 100 or\n"
    "more are not listed; their atoms are accounted for.\n"
    "\n"
    "examples: radphys decay Cs-137 --mass 1 --end 100y --points 11\n"
    "          radphys decay Cs-137=1 Co-60=2 --end 30y --start 1d --points 20\n";

// The output table DECAY fills: row 0 holds nuclide codes in columns 1..300, and rows 1..1000 hold
// one time point each, with the time in column 0 and a value per nuclide in the columns after it.
constexpr int32_t kTableRows = 1001;
constexpr int32_t kTableColumns = 301;

// A parent to decay: its identity and its mass in grams at time 0.
struct Parent {
    NuclideIdentity id;
    double grams;
};

// The name is matched exactly against --mode, the code is passed to DECAY, and the unit is
// appended to every nuclide column header.
struct Mode {
    const char* name;
    int32_t code;
    const char* unit;
};
// The first entry is the default when --mode is absent.
constexpr Mode kModes[] = {{"mass", 1, "g"}, {"activity", 2, "Bq"}, {"dose", 3, "Sv/h"}, {"toxicity", 4, "Sv"}};

// Splits at the last '=', so everything before it is the name. An '=' in first place (empty name)
// or last place (empty mass) is rejected before any parsing.
Parent ParseMixtureEntry(const std::string& text) {
    const size_t eq = text.rfind('=');
    if (eq == 0 || eq + 1 == text.size()) throw UsageError{"expected NUCLIDE=MASS, got '" + text + "'"};
    std::optional<NuclideIdentity> id = ParseNuclideName(text.substr(0, eq));
    if (!id) throw UsageError{"not a nuclide name: '" + text.substr(0, eq) + "'"};
    return {*id, ParseMassGrams(text.substr(eq + 1))};
}

// If any positional argument contains '=', every positional is read as NUCLIDE=MASS and --mass is
// refused. Otherwise one nuclide, given as a name or as Z A I, must use up all the positionals,
// and its mass defaults to 1 g.
std::vector<Parent> ParseParents(const Arguments& a) {
    std::vector<Parent> parents;
    const bool mixture = std::any_of(a.positional.begin(), a.positional.end(),
                                     [](const std::string& s) { return s.find('=') != std::string::npos; });
    if (mixture) {
        if (a.value("--mass")) throw UsageError{"--mass is for a single parent; give a mixture as NUCLIDE=MASS"};
        for (const std::string& p : a.positional) parents.push_back(ParseMixtureEntry(p));
        return parents;
    }
    size_t next = 0;
    const NuclideIdentity id = TakeNuclideArgument(a.positional, next);
    if (next != a.positional.size())
        throw UsageError{"unexpected argument '" + a.positional[next] + "' (a mixture is NUCLIDE=MASS ...)"};
    parents.push_back({id, a.value("--mass") ? ParseMassGrams(*a.value("--mass")) : 1.0});
    return parents;
}

// Turns a failing DECAY status into the message printed on stderr. Unlisted statuses get a generic
// text.
const char* StatusMeaning(int32_t status) {
    switch (status) {
        case -2: return "nuclide out of range (Z 1..110, A 1..270, isomer 0..2)";
        case -3: return "the mass must be above 0, finite, and keep the mixture's total at or below 1e300 g";
        case -4: return "the number of time points must lie between 1 and 1000";
        case -5: return "the start and end times must be finite with 0 <= start <= end";
        case -6: return "the time grid or mode differs from the one of the mixture";
        case -8:
            return "atoms were lost: the chain lists more nuclides than the 98 a mixture carries "
                   "per parent";
        case -15: return "the mixture needs more than 300 nuclide columns";
        case 93: return "the chain needs more than 300 decay paths or 100 generations";
        case 98: return "the nuclide, or a daughter in its chain, is not in the data set";
        default: return "decay failed";
    }
}

int run(const RadphysLibrary& lib, const std::vector<std::string>& args) {
    RequireExport(reinterpret_cast<const void*>(lib.DECAY), "DECAY");
    RequireExport(reinterpret_cast<const void*>(lib.RESETMEM), "RESETMEM");
    const Arguments a = ParseArguments(args, {"--mass", "--end", "--points", "--start", "--mode"}, {"--csv"});
    if (a.positional.empty()) throw UsageError{"name a nuclide, or a mixture as NUCLIDE=MASS ..."};
    const std::vector<Parent> parents = ParseParents(a);
    if (!a.value("--end")) throw UsageError{"--end is required"};
    const double end = ParseTimeSeconds(*a.value("--end"));
    const double start = a.value("--start") ? ParseTimeSeconds(*a.value("--start")) : 0.0;
    const int32_t points = a.value("--points") ? ParseInteger(*a.value("--points"), "number of points") : 11;
    // Starts at mass. A given --mode clears the choice, so that a name matching no entry leaves
    // nullptr and is reported.
    const Mode* mode = &kModes[0];
    if (const std::string* m = a.value("--mode")) {
        mode = nullptr;
        for (const Mode& candidate : kModes)
            if (*m == candidate.name) mode = &candidate;
        if (!mode) throw UsageError{"unknown mode '" + *m + "' (use mass, activity, dose or toxicity)"};
    }

    // One call per parent on the same grid, into an empty store.
    std::vector<double> table(static_cast<size_t>(kTableRows) * kTableColumns);
    // Each DECAY call merges its parent into the library's stored mixture, so the store is emptied
    // first. Otherwise an earlier run's mixture would be combined with this one.
    lib.RESETMEM();
    int32_t columns = 0;
    Progress progress;
    for (size_t k = 0; k < parents.size(); ++k) {
        const Parent& p = parents[k];
        progress.step("decaying " + NuclideName(p.id.z, p.id.a, p.id.i), static_cast<int>(k + 1),
                      static_cast<int>(parents.size()));
        // Every call writes into the same table. The count returned by the latest successful call
        // is what the output loop below uses as the number of nuclide columns.
        const int32_t r = lib.DECAY(table.data(), p.id.z, p.id.a, p.id.i, p.grams, start, end, points, mode->code);
        // 12, 93 and 98 are statuses as well as column counts: a failed call
        // leaves row 0 all 0, a successful one holds a code in column r.
        if (r < 0 || ((r == 12 || r == 93 || r == 98) && table[r] == 0.0)) {
            std::fprintf(stderr, "radphys decay: %s: %s (status %d)\n", NuclideName(p.id.z, p.id.a, p.id.i).c_str(),
                         StatusMeaning(r), r);
            // The store is emptied on failure as well, so no partial mixture is left behind.
            lib.RESETMEM();
            return kExitLibraryError;
        }
        columns = r;
    }
    progress.finish();
    // Clears the store once the table has been read back. From here on, only the local table is
    // used.
    lib.RESETMEM();

    std::vector<std::string> headers{"time (s)"};
    for (int32_t c = 1; c <= columns; ++c) {
        // Codes are 10000 Z + 1000 I + A. For example, 561137 gives z = 56, code / 1000 = 561, I =
        // 561 - 560 = 1 and A = 561137 - 561000 = 137. Note that NuclideName takes A before I.
        const int32_t code = static_cast<int32_t>(table[c]);
        const int32_t z = code / 10000;
        headers.push_back(NuclideName(z, code - 1000 * (code / 1000), code / 1000 - 10 * z) + " (" + mode->unit +
                          ")");
    }
    TextTable t(headers);
    // Caps the rows read at the table's 1000 data rows.
    const int32_t rows = std::min(points, kTableRows - 1);
    for (int32_t r = 1; r <= rows; ++r) {
        std::vector<std::string> cells;
        // Row r starts at r × 301. Column 0 is the time, and columns 1..columns follow in the same
        // order as the headers.
        for (int32_t c = 0; c <= columns; ++c) cells.push_back(FormatNumber(table[static_cast<size_t>(r) * kTableColumns + c]));
        t.addRow(cells);
    }
    t.print(stdout, a.has("--csv"));
    return kExitOk;
}

// A namespace-scope object, so the decay command is registered with its summary, help text and
// handler during static initialisation.
const CommandRegistration registration({"decay", "decay a nuclide or a mixture over a time grid", kHelp, run});

}  // namespace
