/*
 * Answers questions about the nuclide data set: whether a (Z, A, isomer) identity is in it, what
 * its decay branches are, and which identities it holds. Each lookup goes through
 * LookupAnyIdentity, whose result gives a first row and a branch count in kNuclideRows.
 * DecayBranchesOf walks those consecutive rows and turns each row's changes of A, Z and isomer
 * into a mode name and a daughter identity. DataSetNuclides scans the rows from 1 up to the sink
 * row and keeps one identity for each run of adjacent equal rows.
 */
#include "nuclide_data.h"

#include <cstdio>

#include "nuclides/nuclide_lookup.h"
#include "nuclides/nuclide_table.h"

namespace radphys::host {
namespace {

// The name of a decay mode from the changes of A and Z it causes.
std::string modeName(int32_t deltaA, int32_t deltaZ, int32_t deltaI) {
    // Entries are matched on the changes of A and Z only, so a branch that also changes the isomer
    // takes the same name as one that does not.
    struct Mode {
        int32_t deltaA, deltaZ;
        const char* name;
    };
    static const Mode modes[] = {
        {0, 1, "beta-"},      {0, -1, "EC/beta+"},      {-4, -2, "alpha"},       {-1, 0, "n"},
        {-1, -1, "p"},        {-1, 1, "beta- n"},       {-2, 1, "beta- 2n"},     {-3, 1, "beta- 3n"},
        {-4, -1, "beta- alpha"}, {-1, -2, "EC/beta+ p"}, {-2, -3, "EC/beta+ 2p"}, {-4, -3, "EC/beta+ alpha"},
        {0, 2, "2beta-"},     {0, -2, "2EC/2beta+"},    {-2, 0, "2n"},           {-2, -2, "2p"},
    };
    // With A and Z unchanged, only a change of isomer is a decay (isomeric transition). No change
    // at all reads "none".
    if (deltaA == 0 && deltaZ == 0) return deltaI != 0 ? "IT" : "none";
    for (const Mode& m : modes)
        if (m.deltaA == deltaA && m.deltaZ == deltaZ) return m.name;
    // A pair outside the table is spelled from its changes: deltaA -3 with deltaZ -1 gives "A-3
    // Z-1".
    char text[48];
    std::snprintf(text, sizeof text, "A%+d Z%+d", deltaA, deltaZ);
    return text;
}

ResolvedNuclide find(NuclideIdentity id) { return radphys::LookupAnyIdentity(id.z, id.a, id.i); }

}  // namespace

bool InDataSet(NuclideIdentity id) { return find(id).found(); }

std::vector<DecayBranch> DecayBranchesOf(NuclideIdentity id) {
    std::vector<DecayBranch> branches;
    const ResolvedNuclide n = find(id);
    if (!n.found()) return branches;
    // The branch rows of one nuclide run from n.row for branchCount rows.
    for (int32_t r = n.row; r < n.row + n.branchCount; ++r) {
        const NuclideRow& row = kNuclideRows[r];
        if (row.decayConstant <= 0.0 || row.branchPercent <= 0.0) continue;  // stable
        DecayBranch b;
        // A deltaZ at or above the threshold marks spontaneous fission. Its daughter is not one
        // nuclide, so daughterInDataSet stays false for it.
        b.fission = row.deltaZ >= kFissionZThreshold;
        b.mode = b.fission ? "SF" : modeName(row.deltaA, row.deltaZ, row.deltaI);
        b.percent = row.branchPercent;
        b.daughter = {id.z + row.deltaZ, id.a + row.deltaA, id.i + row.deltaI};
        b.daughterInDataSet = !b.fission && InDataSet(b.daughter);
        // A few evaluations list one branch in two rows: one entry each.
        bool merged = false;
        // Entries agreeing in mode, fission flag and daughter add their percents: rows of 30 and
        // 20 percent give one branch of 50.
        for (DecayBranch& known : branches) {
            if (known.mode == b.mode && known.fission == b.fission && known.daughter.z == b.daughter.z &&
                known.daughter.a == b.daughter.a && known.daughter.i == b.daughter.i) {
                known.percent += b.percent;
                merged = true;
            }
        }
        if (!merged) branches.push_back(b);
    }
    return branches;
}

std::vector<NuclideIdentity> DataSetNuclides() {
    std::vector<NuclideIdentity> all;
    for (int32_t r = 1; r < data::kSinkRow; ++r) {
        const NuclideRow& row = kNuclideRows[r];
        const NuclideIdentity id{row.atomicNumber, row.massNumber, row.isomer};
        // Only adjacent repeats are skipped, so the branch rows of a nuclide must lie together.
        // Row 0 and the sink row itself are never listed.
        if (!all.empty() && all.back().z == id.z && all.back().a == id.a && all.back().i == id.i) continue;
        all.push_back(id);
    }
    return all;
}

}  // namespace radphys::host
