// The data set's decay branches, for listing and describing nuclides
// (`radphys info`, `chain`, `nuclides`). No export gives decay modes or
// branchings, so the host-support library compiles in the library's constant
// nuclide table and its lookup (read only; never the library's working
// state). Physics results (half-lives, activities, decay) always come from
// the loaded library's exports, never from here.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "nuclide_names.h"

namespace radphys::host {

struct DecayBranch {
    std::string mode;           // "beta-", "EC/beta+", "alpha", "IT", "SF", "n", "beta- n", ...
    double percent;             // branching, percent of the nuclide's decays
    NuclideIdentity daughter;   // meaningless for spontaneous fission
    bool fission;               // spontaneous fission: the fragments are not followed
    bool daughterInDataSet;     // false when the daughter has no record
};

// True when the data set has a record of (Z, A, I) (Z 0..110; the free
// neutron is Z 0, A 1).
bool InDataSet(NuclideIdentity id);

// The decay branches of a nuclide in the data set's order, rows that repeat
// a mode and daughter combined (their branchings added); empty when it is
// stable or absent.
std::vector<DecayBranch> DecayBranchesOf(NuclideIdentity id);

// Every nuclide of the data set in its order (ascending A, then Z, then I),
// the free neutron first, without the fission sink.
std::vector<NuclideIdentity> DataSetNuclides();

}  // namespace radphys::host
