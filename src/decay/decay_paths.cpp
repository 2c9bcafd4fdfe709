#include "decay/decay_paths.h"

#include <cstring>

#include "nuclides/nuclide_lookup.h"

namespace radphys {
namespace {

constexpr double kPercent = 0.01;

bool IsStable(int32_t row) { return kNuclideRows[row].meanLife == 0.0; }

// First row of the daughter that branch row `b` of a member with identity
// (z, a, i) leads to; 0 when that daughter is not in the data set.
int32_t DaughterRow(const NuclideRow& member, int32_t b) {
    const NuclideRow& branch = kNuclideRows[b];
    const int32_t z = member.atomicNumber + branch.deltaZ;
    // Spontaneous fission (deltaZ 1000, or 2000) ends in the sink row, which
    // holds the lookup entry of the identity (110, 270, 0).
    if (z > kFissionZThreshold) return LookupAnyIdentity(kMaxAtomicNumber, kMaxMassNumber, 0).row;
    return LookupAnyIdentity(z, member.massNumber + branch.deltaA, member.isomer + branch.deltaI).row;
}

}  // namespace

int32_t BuildDecayPaths(int32_t z, int32_t a, int32_t i, DecayPaths& paths) {
    std::memset(paths.pathWeight, 0, sizeof paths.pathWeight);
    std::memset(paths.pathLength, 0, sizeof paths.pathLength);
    paths.pathCount = 0;

    const ResolvedNuclide parent = LookupAnyIdentity(z, a, i);
    if (!parent.found()) return kDecayNuclideAbsent;
    paths.memberRow[0][0] = parent.row;
    paths.pathWeight[0] = 1.0;
    paths.pathCount = 1;
    if (IsStable(parent.row)) {
        paths.pathLength[0] = 1;
        return kPathsBuilt;
    }

    // One pass per generation: every open path takes its member's first
    // branch itself and forks a new path for each further branch. Paths made
    // during a pass are extended from the next pass on.
    for (int32_t g = 0;; ++g) {  // g: index of the generation being extended
        const int32_t openAtStart = paths.pathCount;
        for (int32_t p = 0; p < openAtStart; ++p) {
            if (paths.pathLength[p] != 0) continue;
            const NuclideRow& member = kNuclideRows[paths.memberRow[p][g]];
            // Look the member up again by its identity to find its branch rows.
            const ResolvedNuclide branches =
                LookupAnyIdentity(member.atomicNumber, member.massNumber, member.isomer);
            const double weightBefore = paths.pathWeight[p];
            // A member's atoms all decay: its branch fractions are taken
            // relative to their sum, which the evaluated percentages miss
            // by up to about 1e-6 either way.
            double percentSum = 0.0;
            for (int32_t b = branches.row; b < branches.row + branches.branchCount; ++b)
                percentSum += kNuclideRows[b].branchPercent;
            const double perPercent = percentSum > 0.0 ? 1.0 / percentSum : kPercent;
            for (int32_t b = branches.row; b < branches.row + branches.branchCount; ++b) {
                const int32_t daughter = DaughterRow(member, b);
                if (daughter < 1) return kDecayNuclideAbsent;
                const double weight = weightBefore * (kNuclideRows[b].branchPercent * perPercent);
                if (b == branches.row) {
                    paths.memberRow[p][g + 1] = daughter;
                    paths.pathWeight[p] = weight;
                    continue;
                }
                if (paths.pathCount == kMaxDecayPaths) return kDecayChainTooLarge;
                const int32_t q = paths.pathCount++;
                std::memcpy(paths.memberRow[q], paths.memberRow[p], sizeof(int32_t) * static_cast<size_t>(g + 1));
                paths.memberRow[q][g + 1] = daughter;
                paths.pathWeight[q] = weight;
                paths.pathLength[q] = 0;
            }
        }

        // Generation g + 2 (1-based) is now filled in every open path.
        const int32_t generation = g + 2;
        bool anyOpen = false;
        for (int32_t p = 0; p < paths.pathCount; ++p) {
            if (paths.pathLength[p] != 0) continue;
            if (IsStable(paths.memberRow[p][g + 1]))
                paths.pathLength[p] = generation;
            else
                anyOpen = true;
        }
        if (!anyOpen) return kPathsBuilt;
        // An open path at the last generation would need one more member.
        if (generation == kMaxGenerations) return kDecayChainTooLarge;
    }
}

}  // namespace radphys
