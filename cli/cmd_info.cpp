// radphys info: the constants and decay branches of one nuclide.
#include <cstdio>

#include "arguments.h"
#include "command.h"
#include "finite_results.h"
#include "nuclide_data.h"
#include "nuclide_names.h"
#include "shown_text.h"
#include "table_output.h"
#include "units.h"

namespace {

// Passed with run to the registration at the end of the file as the command's help text.
const char kHelp[] =
    "usage: radphys info NUCLIDE [--csv]\n"
    "\n"
    "Constants of one nuclide from the compiled-in data set (ENDF/B-VIII.1 decay\n"
    "data, ICRP 68 worker ingestion coefficients), one quantity per row with its\n"
    "value and unit:\n"
    "  state                 ground state, or which metastable state (m1, m2)\n"
    "  half-life             in a readable unit, and in s\n"
    "  activity of 1 g       Bq (radioactive nuclides)\n"
    "  mass of 1 Bq          g (radioactive nuclides)\n"
    "  ingestion dose coefficient   Sv/Bq, where the ICRP lists one\n"
    "  decay MODE to DAUGHTER       branching in percent, one row per branch\n"
    "\n"
    "NUCLIDE is a name (Co-60, co60, 60Co, Tc-99m, Hf-178m2, Ir-192n) or Z A I\n"
    "(27 60 0). Isomers are numbered as in ENDF (m1 the first metastable state\n"
    "by excitation energy, m2 the second); a bare m is refused when the data set\n"
    "holds both.\n"
    "\n"
    "example: radphys info Cs-137\n";

// Every export the command calls is checked with RequireExport before the arguments are parsed, so
// a library without one of them stops the command before any lookup.
int run(const RadphysLibrary& lib, const std::vector<std::string>& args) {
    RequireExport(reinterpret_cast<const void*>(lib.HALFLIFE), "HALFLIFE");
    RequireExport(reinterpret_cast<const void*>(lib.GETBEQ), "GETBEQ");
    RequireExport(reinterpret_cast<const void*>(lib.GETMASS), "GETMASS");
    RequireExport(reinterpret_cast<const void*>(lib.GETTOXIC), "GETTOXIC");
    // No option here takes a value; --csv is the only flag.
    Arguments a = ParseArguments(args, {}, {"--csv"});
    // TakeNuclideArgument moves next past the tokens the nuclide used, whether that was one name
    // or Z A I, so any token still left over is refused.
    size_t next = 0;
    NuclideIdentity id = TakeNuclideArgument(a.positional, next);
    if (next != a.positional.size()) throw InputError("unexpected argument '" + ShownText(a.positional[next]) + "'");

    const std::string name = NuclideName(id.z, id.a, id.i);
    // Checked before HALFLIFE is called because, as the message says, the exports take Z only from
    // 1 to 110.
    if (id.z == 0 && id.a == 1 && id.i == 0)
        throw LibraryError("the free neutron (n-1) is the data set's first record, but the library's exports "
                           "take Z from 1 to 110: its constants cannot be asked for (no chain leads to it)");
    const double halfLife = lib.HALFLIFE(id.z, id.a, id.i);
    // A negative half-life marks a nuclide absent from the data set; zero is kept to mean stable.
    if (halfLife < 0)
        throw LibraryError(name + " (Z " + std::to_string(id.z) + ", A " + std::to_string(id.a) + ", I " +
                           std::to_string(id.i) + ") is not in the data set");
    const bool stable = halfLife == 0.0;

    TextTable t({"quantity", "value", "unit"});
    t.addRow({"nuclide", name, ""});
    t.addRow({"state", IsomericStateText(id.i), ""});
    // A stable nuclide gets no activity, mass or dose rows, but its decay branches below are still
    // listed.
    if (stable) {
        t.addRow({"half-life", "stable", ""});
    } else {
        const std::string readable = ReadableTime(halfLife);  // "30.08 y"
        // The readable time holds a number and a unit separated by a space, so "30.08 y" becomes
        // the value "30.08" and the unit "y".
        const size_t space = readable.find(' ');
        t.addRow({"half-life", readable.substr(0, space), readable.substr(space + 1)});
        t.addRow({"half-life in seconds", FormatNumber(halfLife, 10), "s"});
        // The 1.0 is the gram of the "activity of 1 g" row; CheckedExportResult is given the
        // export's name and the nuclide's name.
        const double activity = CheckedExportResult("GETBEQ", lib.GETBEQ(id.z, id.a, id.i, 1.0), name);
        t.addRow({"activity of 1 g", FormatNumber(activity), "Bq"});
        t.addRow({"mass of 1 Bq",
                  FormatNumber(CheckedExportResult("GETMASS", lib.GETMASS(id.z, id.a, id.i, 1.0), name)), "g"});
        const double toxicity = CheckedExportResult("GETTOXIC", lib.GETTOXIC(id.z, id.a, id.i, 1.0), name);
        // GETTOXIC gets the same 1.0 as GETBEQ, so dividing by the activity of that amount gives
        // the coefficient per Bq; a zero toxicity leaves the row out.
        if (activity > 0 && toxicity > 0)
            t.addRow({"ingestion dose coefficient", FormatNumber(toxicity / activity), "Sv/Bq"});
    }
    for (const DecayBranch& b : DecayBranchesOf(id)) {
        // A fission branch has no single daughter to name; other daughters missing from the data
        // set are still named, with a note.
        const std::string target =
            b.fission ? "fission fragments (not followed)"
                      : NuclideName(b.daughter.z, b.daughter.a, b.daughter.i) +
                            (b.daughterInDataSet ? "" : " (not in the data set)");
        t.addRow({"decay " + b.mode + " to " + target, FormatNumber(b.percent), "%"});
    }
    // The same table is printed as CSV or as aligned text.
    t.print(stdout, a.has("--csv"));
    return kExitOk;
}

const CommandRegistration registration({"info", "half-life, specific activity, toxicity and decay modes of a nuclide",
                                         kHelp, run});

}  // namespace
