// radphys info: the constants of one nuclide.
#include <cstdio>

#include "arguments.h"
#include "command.h"
#include "nuclide_names.h"
#include "table_output.h"
#include "units.h"

namespace {

const char kHelp[] =
    "usage: radphys info NUCLIDE [--csv]\n"
    "\n"
    "Constants of one nuclide from the compiled-in data set (ENDF/B-VIII.1 decay\n"
    "data, ICRP 68 worker ingestion coefficients):\n"
    "  half-life         s, and in a readable unit\n"
    "  activity of 1 g   Bq\n"
    "  mass of 1 Bq      g\n"
    "  toxicity factor   committed effective dose per Bq ingested, Sv/Bq\n"
    "\n"
    "NUCLIDE is a name (Co-60, Co60, co-60, Tc-99m, Ir-192m2) or Z A I (27 60 0).\n"
    "\n"
    "example: radphys info Cs-137\n";

// The exports are checked before the argument is parsed, so a library lacking one fails even for a
// bad nuclide.
int run(const RadphysLibrary& lib, const std::vector<std::string>& args) {
    RequireExport(reinterpret_cast<const void*>(lib.HALFLIFE), "HALFLIFE");
    RequireExport(reinterpret_cast<const void*>(lib.GETBEQ), "GETBEQ");
    RequireExport(reinterpret_cast<const void*>(lib.GETMASS), "GETMASS");
    RequireExport(reinterpret_cast<const void*>(lib.GETTOXIC), "GETTOXIC");
    Arguments a = ParseArguments(args, {}, {"--csv"});
    size_t next = 0;
    NuclideIdentity id = TakeNuclideArgument(a.positional, next);
    if (next != a.positional.size()) throw UsageError{"unexpected argument '" + a.positional[next] + "'"};

    const std::string name = NuclideName(id.z, id.a, id.i);
    double halfLife = lib.HALFLIFE(id.z, id.a, id.i);
    // A negative half-life means the nuclide is absent. Returning here keeps the other getters
    // from being called for it.
    if (halfLife < 0) {
        std::fprintf(stderr, "radphys info: %s (Z %d, A %d, I %d) is not in the data set\n", name.c_str(), id.z,
                     id.a, id.i);
        return kExitLibraryError;
    }
    // Each getter is asked about an amount of 1.0: GETBEQ gives the Bq of 1 g and GETMASS the g of
    // 1 Bq. GETTOXIC's result is later divided by the Bq of 1 g to give Sv/Bq, so it is read as
    // the dose for the same 1 g.
    double activity = lib.GETBEQ(id.z, id.a, id.i, 1.0);
    double mass = lib.GETMASS(id.z, id.a, id.i, 1.0);
    double toxicity = lib.GETTOXIC(id.z, id.a, id.i, 1.0);
    // A half-life of exactly 0 marks a stable nuclide. Such a nuclide gets "stable" with no unit
    // and no readable-time row.
    bool stable = halfLife == 0.0;

    TextTable t({"quantity", "value", "unit"});
    t.addRow({"nuclide", name, ""});
    t.addRow({"half-life", stable ? "stable" : FormatNumber(halfLife, 10), stable ? "" : "s"});
    if (!stable) t.addRow({"half-life", ReadableTime(halfLife), ""});
    t.addRow({"activity of 1 g", FormatNumber(activity), "Bq"});
    t.addRow({"mass of 1 Bq", FormatNumber(mass), "g"});
    // For a stable nuclide the activity is 0. The guard prints 0 Sv/Bq instead of dividing by
    // zero.
    t.addRow({"toxicity factor", FormatNumber(activity > 0 ? toxicity / activity : 0.0), "Sv/Bq"});
    t.print(stdout, a.has("--csv"));
    return kExitOk;
}

const CommandRegistration registration({"info", "half-life, specific activity and toxicity of a nuclide",
                                         kHelp, run});

}  // namespace
