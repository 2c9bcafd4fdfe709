// radphys spectrum: the photon spectrum of a decayed mixture.
#include <algorithm>
#include <cstdio>
#include <optional>
#include <utility>
#include <vector>

#include "arguments.h"
#include "command.h"
#include "nuclide_names.h"
#include "progress.h"
#include "table_output.h"
#include "units.h"

namespace {

const char kHelp[] =
    "usage: radphys spectrum NUCLIDE=MASS... --end T [--points N] [--gamma] [--csv]\n"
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
    "  NUCLIDE=MASS   a parent and its mass at time 0 (ug, mg, g, kg; bare: g),\n"
    "                 e.g. Cs-137=1 or Co-60=2.5mg\n"
    "  --end T        decay time (s, min, h, d, y; bare: s), above 0\n"
    "  --points N     time points of the grid from 0 to T (1..1000, default 2);\n"
    "                 only the last one enters the spectrum\n"
    "  --gamma        gamma lines only (no X-rays, no annihilation radiation)\n"
    "\n"
    "The energy cut-off does not apply to an inventory spectrum. At most 999\n"
    "lines of all nuclides together fit the library's work list.\n"
    "\n"
    "example: radphys spectrum Cs-137=1 Co-60=2 --end 10y\n";

// Parent holds one parsed NUCLIDE=MASS argument. The name is kept only for progress and error
// messages.
struct Parent {
    NuclideIdentity id;
    std::string name;
    double grams;
};

// The text is split at the last '=', and both sides must be non-empty: "Co-60=" and "=2" are
// rejected. The test !(grams > 0) also rejects NaN as well as zero and negative masses.
Parent ParseParent(const std::string& text) {
    const size_t eq = text.rfind('=');
    if (eq == std::string::npos || eq == 0 || eq + 1 == text.size())
        throw UsageError{"expected NUCLIDE=MASS, got '" + text + "'"};
    std::optional<NuclideIdentity> id = ParseNuclideName(text.substr(0, eq));
    if (!id) throw UsageError{"'" + text.substr(0, eq) + "' is not a nuclide name"};
    const double grams = ParseMassGrams(text.substr(eq + 1));
    if (!(grams > 0)) throw UsageError{"the mass of " + text.substr(0, eq) + " must be above 0"};
    return {*id, NuclideName(id->z, id->a, id->i), grams};
}

// This function turns a DECAY status into a message. It is consulted only after run has judged the
// call failed, because 93 and 98 can also be valid column counts.
const char* DecayFailure(int32_t status) {
    switch (status) {
        case -8: return "atoms were lost (the chain lists more nuclides than the 98 a mixture carries)";
        case -15: return "the mixture needs more than 300 nuclide columns";
        case 93: return "the chain needs more than 300 decay paths or 100 generations";
        case 98: return "a daughter in the chain is absent from the data set";
        default: return "DECAY failed";
    }
}

int run(const RadphysLibrary& lib, const std::vector<std::string>& args) {
    for (auto [fn, name] : {std::pair{reinterpret_cast<const void*>(lib.RESETMEM), "RESETMEM"},
                            {reinterpret_cast<const void*>(lib.DECAY), "DECAY"},
                            {reinterpret_cast<const void*>(lib.HALFLIFE), "HALFLIFE"},
                            {reinterpret_cast<const void*>(lib.GETBEQ), "GETBEQ"},
                            {reinterpret_cast<const void*>(lib.GETGAMMA), "GETGAMMA"},
                            {reinterpret_cast<const void*>(lib.GETPHOTONS), "GETPHOTONS"}})
        RequireExport(fn, name);
    Arguments a = ParseArguments(args, {"--end", "--points"}, {"--gamma", "--csv"});
    if (a.positional.empty()) throw UsageError{"name at least one NUCLIDE=MASS"};
    std::vector<Parent> parents;
    for (const std::string& p : a.positional) parents.push_back(ParseParent(p));
    // --end has no default. Its value must be above 0, and the !(end > 0) form also rejects NaN.
    if (!a.value("--end")) throw UsageError{"--end is required"};
    const double end = ParseTimeSeconds(*a.value("--end"));
    if (!(end > 0)) throw UsageError{"--end must be above 0"};
    // The default of 2 points gives a grid of just 0 and T. Only row `points`, the last time, is
    // read later.
    const int points = a.value("--points") ? ParseInteger(*a.value("--points"), "number of points") : 2;
    if (points < 1 || points > 1000) throw UsageError{"--points must lie between 1 and 1000"};

    // Every parent is looked up before any decay starts, so an unknown name fails without touching
    // the library's state.
    for (const Parent& p : parents) {
        if (lib.HALFLIFE(p.id.z, p.id.a, p.id.i) < 0) {
            std::fprintf(stderr, "radphys spectrum: %s is not in the data set\n", p.name.c_str());
            return kExitLibraryError;
        }
    }

    // The decay table: 1001 rows x 301 columns, row 0 the nuclide codes,
    // column 0 the times; mode 1 gives masses in g.
    constexpr int kColumns = 301;
    // The 1001 rows are row 0 for nuclide codes plus up to 1000 time points, the same limit that
    // --points enforces.
    std::vector<double> table(1001 * kColumns);
    // GETGAMMA and GETPHOTONS below take no nuclide, so they read an inventory the library keeps
    // across calls. It is cleared before the first DECAY and again on every exit path after the
    // decays.
    lib.RESETMEM();
    int32_t columns = 0;
    Progress progress;
    for (size_t k = 0; k < parents.size(); ++k) {
        const Parent& p = parents[k];
        progress.step("decaying " + p.name, static_cast<int>(k + 1), static_cast<int>(parents.size()));
        // The table is zeroed before each call, so that a failed call can be recognised by row 0
        // still holding 0.
        std::fill(table.begin(), table.end(), 0.0);
        const int32_t r = lib.DECAY(table.data(), p.id.z, p.id.a, p.id.i, p.grams, 0.0, end, points, 1);
        // 12, 93 and 98 are statuses as well as column counts; a failed call
        // leaves the table all 0, a successful one fills row 0 with codes.
        const bool failed = r < 0 || ((r == 12 || r == 93 || r == 98) && table[r] == 0.0);
        if (failed) {
            std::fprintf(stderr, "radphys spectrum: decaying %s: %s (DECAY returned %d)\n", p.name.c_str(),
                         DecayFailure(r), r);
            lib.RESETMEM();
            return kExitLibraryError;
        }
        // After the loop, table and columns hold what the last DECAY call wrote, and the activity
        // sum below reads them.
        columns = r;
    }
    progress.finish();

    // Total activity at the last time point, from the masses of the table.
    double activity = 0.0;
    // Each code packs Z*10000 + I*1000 + A, so 270060 gives Z 27, A 60, I 0, and 431099 gives Z
    // 43, A 99, I 1. The masses come from row `points`, and mode 1 makes them grams for GETBEQ.
    // Entries of 0 Bq or less are left out of the sum.
    for (int32_t c = 1; c <= columns; ++c) {
        const int32_t code = static_cast<int32_t>(table[c]);
        const double bq = lib.GETBEQ(code / 10000, code % 1000, code / 1000 % 10, table[points * kColumns + c]);
        if (bq > 0) activity += bq;
    }

    // The inventory spectrum may write up to 999 entries before merging.
    std::vector<double> energies(1000), yields(1000);
    const bool gammaOnly = a.has("--gamma");
    const int32_t n = gammaOnly ? lib.GETGAMMA(energies.data(), yields.data(), 0, 0, 0)
                                : lib.GETPHOTONS(energies.data(), yields.data(), 0, 0, 0);
    // The inventory is released before the result is checked, so the failure return below leaves
    // the library cleared too.
    lib.RESETMEM();
    if (n < 0) {
        // Only -16 has its own message. Any other negative count is reported as a nuclide missing
        // from the data set.
        std::fprintf(stderr, "radphys spectrum: %s\n",
                     n == -16 ? "the inventory has more than 999 lines; decay fewer parents at a time"
                              : "the inventory holds a nuclide absent from the data set");
        return kExitLibraryError;
    }

    const bool csv = a.has("--csv");
    if (!csv)
        std::printf("inventory after %s: %d nuclides, total activity %s Bq\n", ReadableTime(end).c_str(), columns,
                    FormatNumber(activity).c_str());
    TextTable t({"energy (keV)", "yield (per decay)", "photons/s"});
    for (int32_t k = 1; k <= n; ++k)
        t.addRow({FormatNumber(energies[k] / 1000.0, 8), FormatNumber(yields[k], 7),
                  FormatNumber(yields[k] * activity)});
    t.print(stdout, csv);
    // The header line and this note are printed only in text mode, so CSV output holds nothing but
    // the table.
    if (n == 0 && !csv) std::printf("(no photon lines)\n");
    return kExitOk;
}

const CommandRegistration registration({"spectrum", "photon spectrum of a decayed mixture", kHelp, run});

}  // namespace
