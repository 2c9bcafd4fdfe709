// The decay chain of a nuclide as a graph: every nuclide once, every branch
// an edge with its mode and branching. Drawn as Graphviz DOT text by
// `radphys chain --dot`, and handed to Python (as a table of nodes and
// edges) for its matplotlib drawing.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "library.h"
#include "nuclide_names.h"

namespace radphys::host {

struct ChainNode {
    NuclideIdentity id;     // {0, 0, 0} for the fission fragments
    std::string name;       // "Ba-137m", or "fission fragments"
    double halfLife = 0;    // s; 0 stable; -1 not in the data set or fragments
    int generation = 0;     // steps from the root along the first path found
};

struct ChainEdge {
    size_t from = 0, to = 0;  // node indices
    std::string mode;         // "beta-", "alpha", "IT", "SF", ...
    double percent = 0;       // branching
};

struct ChainGraph {
    std::vector<ChainNode> nodes;  // the root first, then breadth first
    std::vector<ChainEdge> edges;
};

// The chain below `root`, `maxDepth` generations deep (negative: all).
ChainGraph BuildChainGraph(const RadphysLibrary& lib, NuclideIdentity root, int maxDepth);

// Graphviz DOT: top to bottom, one box per nuclide (name and half-life),
// stable nuclides shaded, edges labelled with the mode and branching.
std::string ChainDot(const ChainGraph& graph);

// "stable", "30.08 y", "not in the data set", "not followed" (fragments).
std::string LifeText(const ChainNode& node);

// One line per node "node<TAB>index<TAB>name<TAB>half-life s<TAB>generation<TAB>life text",
// then one per edge "edge<TAB>from<TAB>to<TAB>mode<TAB>percent".
std::string ChainTable(const ChainGraph& graph);

}  // namespace radphys::host
