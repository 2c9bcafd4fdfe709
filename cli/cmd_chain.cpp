// radphys chain: the decay chain of a nuclide as a text tree.
#include <cstdio>
#include <set>
#include <string>
#include <tuple>

#include "arguments.h"
#include "command.h"
#include "decay_chain_graph.h"
#include "nuclide_data.h"
#include "nuclide_names.h"
#include "shown_text.h"
#include "units.h"

namespace {

const char kHelp[] =
    "usage: radphys chain NUCLIDE [--max-depth N] [--dot]\n"
    "\n"
    "The decay chain of a nuclide as a tree: each line a nuclide with its\n"
    "half-life, indented under its parent with the decay mode and branching\n"
    "that lead to it. A nuclide reached along several paths is expanded the\n"
    "first time and marked \"(see above)\" after that.\n"
    "\n"
    "  --max-depth N   generations to show (default: all)\n"
    "  --dot           the chain as a Graphviz graph instead (each nuclide once,\n"
    "                  stable ones shaded): radphys chain U-238 --dot | dot -Tpng -o u238.png\n"
    "\n"
    "example: radphys chain U-238\n";

using Key = std::tuple<int32_t, int32_t, int32_t>;

// Prints the text tree depth first. shown holds each nuclide already expanded, so a nuclide
// reached along a second path is printed but not expanded again; run seeds it with the root before
// the first call.
struct Printer {
    const RadphysLibrary& lib;
    int maxDepth;
    std::set<Key> shown;

    // HALFLIFE's sign carries the lookup result: negative means the nuclide is unknown, zero means
    // stable, and a positive value is put into words by ReadableTime.
    std::string describe(NuclideIdentity id) const {
        const double halfLife = lib.HALFLIFE(id.z, id.a, id.i);
        const std::string name = NuclideName(id.z, id.a, id.i);
        if (halfLife < 0) return name + " (not in the data set)";
        return name + (halfLife == 0.0 ? " (stable)" : " (" + ReadableTime(halfLife) + ")");
    }

    void children(NuclideIdentity id, const std::string& indent, int depth) {
        // depth counts generations below the root. With --max-depth 1, the call at depth 0 prints
        // the daughters and each recursive call at depth 1 returns at once; the default maxDepth
        // of -1 never stops the walk.
        if (maxDepth >= 0 && depth >= maxDepth) return;
        const auto branches = DecayBranchesOf(id);
        for (size_t k = 0; k < branches.size(); ++k) {
            const DecayBranch& b = branches[k];
            const bool last = k + 1 == branches.size();
            // The last branch of a level gets a corner and its subtree a blank margin. Every other
            // branch gets a tee and a vertical bar, so lines under an earlier sibling keep the bar
            // running down to the next sibling.
            const std::string lead = indent + (last ? "`-- " : "|-- ");
            const std::string how = b.mode + " " + FormatNumber(b.percent, 4) + " %: ";
            // A fission branch prints one leaf line and is never recursed into.
            if (b.fission) {
                std::printf("%s%sfission fragments (not followed)\n", lead.c_str(), how.c_str());
                continue;
            }
            const Key key{b.daughter.z, b.daughter.a, b.daughter.i};
            const bool seen = shown.count(key) > 0;
            // "(see above)" is added only to a repeated daughter that has branches of its own; a
            // repeated stable end member prints plainly, since there is no subtree above to refer
            // to.
            std::printf("%s%s%s%s\n", lead.c_str(), how.c_str(), describe(b.daughter).c_str(),
                        seen && !DecayBranchesOf(b.daughter).empty() ? " (see above)" : "");
            if (seen) continue;
            // The daughter is marked before its subtree is printed, so a repeat of it inside that
            // subtree is not expanded a second time.
            shown.insert(key);
            children(b.daughter, indent + (last ? "    " : "|   "), depth + 1);
        }
    }
};

int run(const RadphysLibrary& lib, const std::vector<std::string>& args) {
    // The export is checked before any argument is read, so a library without HALFLIFE fails
    // before parsing.
    RequireExport(reinterpret_cast<const void*>(lib.HALFLIFE), "HALFLIFE");
    Arguments a = ParseArguments(args, {"--max-depth"}, {"--dot"});
    size_t next = 0;
    const NuclideIdentity id = TakeNuclideArgument(a.positional, next);
    // Exactly one nuclide is taken from the positionals; anything left after it is refused.
    if (next != a.positional.size()) throw InputError("unexpected argument '" + ShownText(a.positional[next]) + "'");
    int maxDepth = -1;
    if (const std::string* d = a.value("--max-depth")) {
        maxDepth = ParseInteger(*d, "--max-depth");
        // Zero and negative depths are refused here, so the default of -1 stays the only value
        // meaning no limit.
        if (maxDepth < 1) throw InputError("--max-depth: give at least 1 generation");
    }
    // Only the root is checked against the data set; unknown daughters are described as such by
    // describe.
    if (lib.HALFLIFE(id.z, id.a, id.i) < 0)
        throw LibraryError(NuclideName(id.z, id.a, id.i) + " is not in the data set");
    if (a.has("--dot")) {
        // The DOT output is built from BuildChainGraph with the same depth limit and replaces the
        // tree: nothing else is printed.
        std::fputs(ChainDot(BuildChainGraph(lib, id, maxDepth)).c_str(), stdout);
        return kExitOk;
    }
    Printer printer{lib, maxDepth, {}};
    // The root is marked as shown before the walk, so a branch that leads back to it prints as a
    // repeat instead of expanding again.
    printer.shown.insert({id.z, id.a, id.i});
    std::printf("%s\n", printer.describe(id).c_str());
    printer.children(id, "", 0);
    return kExitOk;
}

const CommandRegistration registration({"chain", "the decay chain of a nuclide as a tree", kHelp, run});

}  // namespace
