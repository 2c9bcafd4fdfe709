/*
 * Builds a decay chain graph breadth-first from a root nuclide and renders it as Graphviz DOT or
 * as a tab-separated table. Nodes are merged by (Z, A, isomer), so a nuclide reached along several
 * branches appears once, with the generation at which it was first found. Every fission branch
 * points to one shared fission fragments node. Both renderers use node indices as identifiers and
 * LifeText for the half-life description.
 */
#include "decay_chain_graph.h"

#include <cstdio>
#include <deque>
#include <map>
#include <tuple>

#include "nuclide_data.h"
#include "units.h"

namespace radphys::host {

namespace {

using Key = std::tuple<int32_t, int32_t, int32_t>;

// Only double quotes are escaped; every other character passes through, so the "\\n" sequences
// callers build stay DOT line breaks.
std::string quoted(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"') out += '\\';  // names hold no backslash; "\\n" in a label is DOT's line break
        out += c;
    }
    return out + "\"";
}

// Half-life in 17 significant digits: the table is read back by a program.
std::string exact(double value) {
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%.17g", value);
    return buffer;
}

}  // namespace

// A negative maxDepth means no limit; a node at generation maxDepth is kept but its branches are
// not expanded.
ChainGraph BuildChainGraph(const RadphysLibrary& lib, NuclideIdentity root, int maxDepth) {
    ChainGraph g;
    std::map<Key, size_t> index;
    // The all-ones size_t marks that no fission node has been made yet.
    size_t fragments = static_cast<size_t>(-1);
    auto nodeOf = [&](NuclideIdentity id, int generation) {
        const Key key{id.z, id.a, id.i};
        const auto found = index.find(key);
        // The second member tells the caller whether the node is new and still has to be queued.
        if (found != index.end()) return std::pair{found->second, false};
        const double halfLife = lib.HALFLIFE(id.z, id.a, id.i);
        // A negative half-life, for a nuclide HALFLIFE does not know, is stored as -1.
        g.nodes.push_back({id, NuclideName(id.z, id.a, id.i), halfLife < 0 ? -1.0 : halfLife, generation});
        index[key] = g.nodes.size() - 1;
        return std::pair{g.nodes.size() - 1, true};
    };
    std::deque<size_t> queue{nodeOf(root, 0).first};
    while (!queue.empty()) {
        const size_t at = queue.front();
        queue.pop_front();
        const int generation = g.nodes[at].generation;
        if (maxDepth >= 0 && generation >= maxDepth) continue;
        for (const DecayBranch& b : DecayBranchesOf(g.nodes[at].id)) {
            size_t to = 0;
            if (b.fission) {
                if (fragments == static_cast<size_t>(-1)) {
                    // Identity (0,0,0) with half-life -1, which LifeText reads as not followed;
                    // this node is never queued.
                    g.nodes.push_back({{0, 0, 0}, "fission fragments", -1.0, generation + 1});
                    fragments = g.nodes.size() - 1;
                }
                to = fragments;
            } else {
                const auto [node, added] = nodeOf(b.daughter, generation + 1);
                to = node;
                if (added) queue.push_back(node);
            }
            // An edge is added for every branch, even when its daughter already existed, so
            // converging paths keep all their edges.
            g.edges.push_back({at, to, b.mode, b.percent});
        }
    }
    return g;
}

std::string LifeText(const ChainNode& n) {
    if (n.halfLife == 0.0) return "stable";
    // A negative half-life is either the fission node (Z 0) or a nuclide absent from the data.
    if (n.halfLife < 0.0) return n.id.z == 0 ? "not followed" : "not in the data set";
    return ReadableTime(n.halfLife);
}

std::string ChainDot(const ChainGraph& graph) {
    std::string out = "digraph chain {\n  rankdir=TB;\n  node [shape=box, fontname=\"Helvetica\"];\n";
    for (size_t k = 0; k < graph.nodes.size(); ++k) {
        const ChainNode& n = graph.nodes[k];
        const std::string life = LifeText(n);
        // Stable nodes are filled grey.
        out += "  n" + std::to_string(k) + " [label=" + quoted(n.name + "\\n" + life) +
               (n.halfLife == 0.0 ? ", style=filled, fillcolor=\"#dddddd\"" : "") + "];\n";
    }
    for (const ChainEdge& e : graph.edges)
        out += "  n" + std::to_string(e.from) + " -> n" + std::to_string(e.to) + " [label=" +
               quoted(e.mode + " " + FormatNumber(e.percent, 4) + " %") + "];\n";
    return out + "}\n";
}

// One line per node, then one per edge, tab-separated; absent and fission nodes show their
// half-life as -1.
std::string ChainTable(const ChainGraph& graph) {
    std::string out;
    for (size_t k = 0; k < graph.nodes.size(); ++k)
        out += "node\t" + std::to_string(k) + "\t" + graph.nodes[k].name + "\t" + exact(graph.nodes[k].halfLife) +
               "\t" + std::to_string(graph.nodes[k].generation) + "\t" + LifeText(graph.nodes[k]) + "\n";
    for (const ChainEdge& e : graph.edges)
        out += "edge\t" + std::to_string(e.from) + "\t" + std::to_string(e.to) + "\t" + e.mode + "\t" +
               exact(e.percent) + "\n";
    return out;
}

}  // namespace radphys::host
