// A parent's decay graph unfolded into linear decay paths: every sequence
// parent -> daughter -> ... -> stable end that follows one branch at each
// member, with the product of the branch fractions along it as its weight.
// A member's branch fractions are its branching percentages over their sum,
// so the weights of all paths add up to 1 and no atom is made or lost.
// The inventory of the whole branched chain is the weighted sum of the
// paths' Bateman solutions.
#pragma once

#include <cstdint>

#include "status_codes.h"

#include "base/capacities.h"

namespace radphys {

struct DecayPaths {
    int32_t pathCount = 0;
    // memberRow[p][g]: first row of the member at generation g + 1 of path
    // p + 1 (generation 1 is the parent). Laid out path by path, since the
    // solver walks one path's members at a time.
    int32_t memberRow[kMaxDecayPaths][kMaxGenerations];
    double pathWeight[kMaxDecayPaths];  // product of normalised branch fractions; parent alone 1
    int32_t pathLength[kMaxDecayPaths]; // members, up to and including the stable end
};

// Results of BuildDecayPaths: kPathsBuilt, or DECAY's own statuses
// kDecayNuclideAbsent (the parent, or a daughter in its chain, is not in the
// data set) and kDecayChainTooLarge (more than 300 paths or more than 100
// generations would be needed).
inline constexpr int32_t kPathsBuilt = 0;

// Unfolds the chain of (z, a, i), which the caller has checked to lie in
// 1..110, 1..270, 0..2. Path 1 follows the first branch row of every member;
// further branches fork new paths, numbered by pass, then by the path they
// fork from, then by branch row. Every branch is followed, even one of 0 %.
int32_t BuildDecayPaths(int32_t z, int32_t a, int32_t i, DecayPaths& paths);

}  // namespace radphys
