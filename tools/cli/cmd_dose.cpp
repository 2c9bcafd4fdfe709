// radphys dose: dose rate at 1 m from an unshielded point source.
#include <cstdio>

#include "arguments.h"
#include "command.h"
#include "nuclide_names.h"
#include "table_output.h"
#include "units.h"

namespace {

// The help text is printed unchanged when --help or -h appears anywhere among the command's
// arguments, and main does that before it loads the library.
const char kHelp[] =
    "usage: radphys dose NUCLIDE [--activity A] [--min-energy E] [--csv]\n"
    "\n"
    "Dose rate at 1 m from an unshielded point source of the nuclide, from its own\n"
    "gamma, X-ray and annihilation lines (daughters not included: ask for Ba-137m\n"
    "separately from Cs-137), weighted by the energy absorption of soft tissue.\n"
    "  dose-rate constant   Sv/h at 1 m per Bq, and uSv/h at 1 m per MBq\n"
    "  dose rate            Sv/h at 1 m of the given activity (default 1 Bq)\n"
    "  photons per decay    above the energy cut-off\n"
    "\n"
    "  --activity A     activity with unit: Bq, kBq, MBq, GBq, TBq, Ci, mCi, uCi\n"
    "  --min-energy E   count only lines strictly above E (eV, keV, MeV; default 0)\n"
    "  --csv            comma-separated output\n"
    "\n"
    "example: radphys dose Co-60 --activity 1GBq\n";

// All four exports are checked before the arguments are parsed. A library that lacks one ends the
// command with the missing-export exit code, even when the arguments are also wrong.
int run(const RadphysLibrary& lib, const std::vector<std::string>& args) {
    RequireExport(reinterpret_cast<const void*>(lib.GETDOSE), "GETDOSE");
    RequireExport(reinterpret_cast<const void*>(lib.GETSV), "GETSV");
    RequireExport(reinterpret_cast<const void*>(lib.GETMCNPWT), "GETMCNPWT");
    RequireExport(reinterpret_cast<const void*>(lib.SETENERGYMIN), "SETENERGYMIN");
    Arguments a = ParseArguments(args, {"--activity", "--min-energy"}, {"--csv"});
    size_t next = 0;
    NuclideIdentity id = TakeNuclideArgument(a.positional, next);
    // TakeNuclideArgument consumes either one name or three integers, so any token left after it
    // is an error rather than being ignored.
    if (next != a.positional.size()) throw UsageError{"unexpected argument '" + a.positional[next] + "'"};
    // With the default of 1 Bq, the dose-rate row equals the first dose-rate constant.
    double activity = 1.0;
    if (const std::string* v = a.value("--activity")) activity = ParseActivityBq(*v);
    if (activity < 0) throw UsageError{"the activity must not be negative"};
    if (const std::string* v = a.value("--min-energy")) {
        double e = ParseEnergyEv(*v);
        // The upper bound is the largest int32_t, so the cast below cannot overflow. The cast
        // truncates, so 1.9 eV becomes 1.
        if (e < 0 || e > 2147483647.0) throw UsageError{"the minimum energy must lie between 0 and 2.1 GeV"};
        // The cut-off is set before the dose queries below, so every one of them sees it.
        lib.SETENERGYMIN(static_cast<int32_t>(e));
    }

    const std::string name = NuclideName(id.z, id.a, id.i);
    const double perBq = lib.GETDOSE(id.z, id.a, id.i);
    // A negative constant is read as "nuclide unknown". It is checked before GETSV and GETMCNPWT
    // are called.
    if (perBq < 0) {
        std::fprintf(stderr, "radphys dose: %s is not in the data set\n", name.c_str());
        return kExitLibraryError;
    }
    const double rate = lib.GETSV(id.z, id.a, id.i, activity);
    const double photons = lib.GETMCNPWT(id.z, id.a, id.i);

    TextTable t({"quantity", "value", "unit"});
    t.addRow({"nuclide", name, ""});
    t.addRow({"dose-rate constant", FormatNumber(perBq), "Sv/h at 1 m per Bq"});
    // Sv/h per Bq times 1e6 Bq per MBq times 1e6 uSv per Sv gives uSv/h per MBq. For example,
    // 3e-13 becomes 0.3.
    t.addRow({"dose-rate constant", FormatNumber(perBq * 1e6 * 1e6), "uSv/h at 1 m per MBq"});
    t.addRow({"activity", FormatNumber(activity), "Bq"});
    t.addRow({"dose rate", FormatNumber(rate), "Sv/h at 1 m"});
    t.addRow({"photons per decay", FormatNumber(photons), ""});
    t.print(stdout, a.has("--csv"));
    return kExitOk;
}

// This static object is constructed before main runs, and its constructor inserts the command into
// the registry in name order.
const CommandRegistration registration({"dose", "dose rate at 1 m from a point source of a nuclide", kHelp, run});

}  // namespace
