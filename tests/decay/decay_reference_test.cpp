// The solver against decay-chain inventories worked out independently at
// 600 significant digits (tests/reference/make_bateman_reference.py, which
// unfolds the chains itself from data/nuclides.txt and sums the plain
// Bateman formula in multiple precision): the uranium, thorium and actinium
// series, Ra-226, Cs-137, Co-60m, and S-49 and Cl-48, whose chains hold
// exactly equal decay constants; on a linear grid to 1e10 years and a
// geometric one from 1 ns, and the three series once more on 101 points
// from 1 s to 1e17 s, where their long-lived members cluster differently
// at every decade (the solver's cluster route meets each arrangement).
// Every member at every time point is within 1e-12 of the reference,
// relative, or within 1e-30 of the parent amount where the reference is
// smaller.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "decay/decay_paths.h"
#include "decay/inventory_solver.h"
#include "nuclides/nuclide_table.h"

namespace radphys {
namespace {

using Identity = std::tuple<int32_t, int32_t, int32_t>;  // Z, A, I

struct TimePoint {
    double time = 0;
    std::map<Identity, double> mass;  // g per g of parent
};
struct Grid {
    std::string label;
    double end = 0;
    std::vector<TimePoint> points;
};
struct Chain {
    Identity parent;
    std::string name;
    std::vector<Grid> grids;
};

std::vector<Chain> ReadReference() {
    std::ifstream in(std::string(RADPHYS_SOURCE_DIR) + "/tests/reference/bateman_reference.txt");
    std::vector<Chain> chains;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream f(line.substr(2));
        switch (line[0]) {
            case 'P': {
                Chain c;
                int32_t z, a, i;
                f >> z >> a >> i >> c.name;
                c.parent = {z, a, i};
                chains.push_back(c);
                break;
            }
            case 'G': {
                Grid g;
                double start;
                int32_t points;
                f >> start >> g.end >> points;
                std::getline(f, g.label);
                chains.back().grids.push_back(g);
                break;
            }
            case 'T': {
                TimePoint p;
                f >> p.time;
                chains.back().grids.back().points.push_back(p);
                break;
            }
            case 'M': {
                int32_t z, a, i;
                std::string value;
                f >> z >> a >> i >> value;
                chains.back().grids.back().points.back().mass[{z, a, i}] = std::strtod(value.c_str(), nullptr);  // far below the smallest double: 0
                break;
            }
            default: break;
        }
    }
    return chains;
}

TEST(DecayReference, EveryMemberMatchesTheHighPrecisionSolution) {
    const std::vector<Chain> chains = ReadReference();
    ASSERT_EQ(chains.size(), 8u);
    auto paths = std::make_unique<DecayPaths>();
    auto chain = std::make_unique<PreparedChain>();
    std::vector<double> amount(kMaxChainMembers);
    double worst = 0;
    std::string worstAt;
    for (const Chain& c : chains) {
        const auto [z, a, i] = c.parent;
        ASSERT_EQ(BuildDecayPaths(z, a, i, *paths), kPathsBuilt) << c.name;
        ASSERT_EQ(PrepareChain(*paths, *chain), kSolveOk) << c.name;
        ASSERT_GE(c.grids.size(), 2u);  // the long chains have a dense grid besides
        for (const Grid& g : c.grids) {
            for (const TimePoint& p : g.points) {
                SCOPED_TRACE(testing::Message() << c.name << ", " << g.label << ", t = " << p.time);
                SolveInventory(*chain, p.time, 1.0, g.end, amount.data());
                ASSERT_EQ(static_cast<size_t>(chain->memberCount), p.mass.size());
                for (int32_t j = 0; j < chain->memberCount; ++j) {
                    const NuclideRow& n = kNuclideRows[chain->memberRow[j]];
                    const auto found = p.mass.find({n.atomicNumber, n.massNumber, n.isomer});
                    ASSERT_NE(found, p.mass.end()) << "member " << n.atomicNumber << " " << n.massNumber;
                    const double expected = found->second, got = amount[j];
                    const double error = std::fabs(got - expected);
                    if (expected < 1e-30) {
                        EXPECT_LE(error, 1e-30) << "Z " << n.atomicNumber << " A " << n.massNumber;
                        continue;
                    }
                    EXPECT_LE(error, 1e-12 * expected) << "Z " << n.atomicNumber << " A " << n.massNumber
                                                       << " I " << n.isomer << ": " << got << " vs " << expected;
                    if (error / expected > worst) {
                        worst = error / expected;
                        worstAt = c.name + " " + std::to_string(n.atomicNumber) + "-" +
                                  std::to_string(n.massNumber) + " t=" + std::to_string(p.time);
                    }
                }
            }
        }
    }
    RecordProperty("worst_relative_error", std::to_string(worst));
    std::cout << "worst relative error against the reference: " << worst << " (" << worstAt << ")\n";
}

}  // namespace
}  // namespace radphys
