// radphys verify: the published benchmark problems of photon shielding, run
// through the code of `radphys dose` and `radphys model`, each detector
// against its acceptance range: the installation check of the shielding
// physics.
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include "arguments.h"
#include "benchmark_problems.h"
#include "command.h"
#include "table_output.h"
#include "result_units.h"
#include "units.h"

namespace {

// The help text of `radphys verify`, handed to the registration at the end of the file.
const char kHelp[] =
    "usage: radphys verify [PROBLEM...] [--csv] [--threads N] [--show-model]\n"
    "\n"
    "Runs the published benchmark problems of point-kernel photon shielding\n"
    "through the same code as radphys dose (the point source) and radphys model\n"
    "(the tanks: the model text is read by the model reader) and compares each\n"
    "detector with its acceptance range. Exits 0 when every detector lies\n"
    "within its range, 1 when any does not.\n"
    "\n"
    "  PROBLEM        ans-I.1, ans-II.1, esis-1, esis-2 (default: all)\n"
    "                   ans-I.1   ANSI/ANS-6.6.1-1979 I.1: 6.2 MeV point source in air\n"
    "                   ans-II.1  ANSI/ANS-6.6.1-1979 II.1: water tank, 0.8 MeV\n"
    "                   esis-1    ESIS 1: water tank in steel, beside it and behind concrete\n"
    "                   esis-2    ESIS 2: box tank behind a steel plate and concrete\n"
    "                 (ESIS 2 has a reference value only: its band is explained in\n"
    "                 docs/validation.md)\n"
    "  --csv          comma-separated, numbers in full precision\n"
    "  --threads N    threads for the volume problems (default: every core)\n"
    "  --show-model   print the model files of the volume problems instead\n"
    "                 (each can be run with radphys model)\n";

int run(const RadphysLibrary& lib, const std::vector<std::string>& args) {
    for (auto [fn, name] : {std::pair{reinterpret_cast<const void*>(lib.GETPHOTONS), "GETPHOTONS"},
                            {reinterpret_cast<const void*>(lib.GETELEM_ATTEN), "GETELEM_ATTEN"},
                            {reinterpret_cast<const void*>(lib.GETEXPOSURE), "GETEXPOSURE"},
                            {reinterpret_cast<const void*>(lib.LOAD_BUILDUPT), "LOAD_BUILDUPT"},
                            {reinterpret_cast<const void*>(lib.GETBUILDUP), "GETBUILDUP"},
                            {reinterpret_cast<const void*>(lib.DECAY), "DECAY"},
                            {reinterpret_cast<const void*>(lib.RESETMEM), "RESETMEM"},
                            {reinterpret_cast<const void*>(lib.HALFLIFE), "HALFLIFE"}}) {
        // All eight exports are checked before the arguments are parsed, so even --show-model
        // fails on a library that lacks any one of them.
        RequireExport(fn, name);
    }
    const Arguments a = ParseArguments(args, {"--threads"}, {"--csv", "--show-model"});
    const bool csv = a.has("--csv");
    int threads = 0;
    if (const std::string* v = a.value("--threads")) {
        threads = ParseInteger(*v, "--threads");
        if (threads < 1 || threads > 1024) throw UsageError{"--threads: a whole number from 1 to 1024"};
    }
    std::vector<std::string> names = a.positional;
    // Without named problems, every problem is run in the order BenchmarkProblems gives.
    if (names.empty()) {
        for (const BenchmarkProblem& p : BenchmarkProblems()) names.push_back(p.name);
    }
    // Every name is checked before anything runs. An unknown name becomes a usage error that lists
    // all valid names, and no problem has run at that point.
    for (const std::string& n : names) {
        bool known = false;
        for (const BenchmarkProblem& p : BenchmarkProblems()) known = known || p.name == n;
        if (!known) {
            std::string all;
            for (const BenchmarkProblem& p : BenchmarkProblems()) all += (all.empty() ? "" : ", ") + p.name;
            throw UsageError{"no benchmark problem '" + n + "' (" + all + ")"};
        }
    }
    // --show-model prints each model text after a "# name" line and returns without computing
    // anything.
    if (a.has("--show-model")) {
        for (const std::string& n : names) {
            for (const std::string& text : BenchmarkModelTexts(n)) std::printf("# %s\n%s\n", n.c_str(), text.c_str());
        }
        return kExitOk;
    }

    // CSV numbers are written in full round-trip precision; text output uses FormatNumber with 4.
    auto number = [csv](double v) { return csv ? RoundTripNumber(v) : FormatNumber(v, 4); };
    TextTable t({"problem", "detector", "computed", "accepted_from", "accepted_to", "reference", "unit", "verdict"});
    int failed = 0;
    std::vector<std::string> notes;
    try {
        for (const std::string& n : names) {
            for (const BenchmarkDetector& d : RunBenchmarkProblem(lib, n, threads)) {
                // passed() converts to 0 or 1, so failed counts every detector outside its range
                // across all problems.
                failed += !d.passed();
                t.addRow({d.problem, d.detector, number(d.computed), number(d.low), number(d.high),
                          d.reference > 0 ? number(d.reference) : "-", d.unit, d.passed() ? "pass" : "FAIL"});
                // A note is labeled with the detector's text up to its first comma. With no comma,
                // find returns npos and substr keeps the whole label.
                if (!d.note.empty()) notes.push_back(d.problem + " " + d.detector.substr(0, d.detector.find(',')) +
                                                     ": range = " + d.note);
            }
        }
    } catch (const InputError& e) {
        // A problem the installation cannot even compute is a failed check.
        std::fprintf(stderr, "radphys verify: %s\n", e.what());
        // A problem that cannot be computed ends the command at once with kExitLibraryError, and
        // no table is printed.
        return kExitLibraryError;
    } catch (const std::runtime_error& e) {
        std::fprintf(stderr, "radphys verify: %s\n", e.what());
        return kExitLibraryError;
    }
    t.print(stdout, csv);
    // With CSV, the notes, sources and final line go to stderr, so stdout holds only the table.
    FILE* out = csv ? stderr : stdout;
    for (const std::string& n : notes) std::fprintf(out, "note: %s\n", n.c_str());
    // Sources follow the order the names were given; a name given twice is also run twice and has
    // its source printed twice.
    for (const std::string& n : names) {
        for (const BenchmarkProblem& p : BenchmarkProblems()) {
            if (p.name == n) std::fprintf(out, "source: %s: %s\n", p.name.c_str(), p.source.c_str());
        }
    }
    // The table and notes are printed even when detectors fail; the count of failures goes to
    // stderr and the exit code is kExitLibraryError.
    if (failed > 0) {
        std::fprintf(stderr, "radphys verify: %d detector(s) outside their acceptance range\n", failed);
        return kExitLibraryError;
    }
    std::fprintf(out, "verify: every detector within its acceptance range\n");
    return kExitOk;
}

// Registers "verify" when the program starts, like the other commands.
const CommandRegistration registration({"verify", "run the published shielding benchmark problems and check the results",
                                         kHelp, run});

}  // namespace
