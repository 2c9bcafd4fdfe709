// The nuclides one DECAY call finds present, in order of first appearance
// (by time point, within a time point by ascending row), and their amounts
// at every time point: the call's contribution to the result store.
#pragma once

#include <cstdint>

#include "decay/inventory_solver.h"
#include "decay/result_store.h"

namespace radphys {

// A nuclide counts as present above this amount (g), strictly.
inline constexpr double kPresenceThreshold = 1e-25;

inline constexpr int32_t kListed = 0;
// A further nuclide would make the list exceed its 999 entries.
inline constexpr int32_t kCallListFull = 12;

struct CallList {
    // List position of each chain member (index into PreparedChain's
    // memberRow), -1 while not listed.
    int32_t positionOfMember[kMaxChainMembers];
    // Chain member of each list position.
    int32_t memberAt[kMaxCallNuclides];
};

// Empties the list for a chain of `memberCount` members and prepares `table`
// for `points` time points.
void StartCallList(CallList& list, int32_t memberCount, int32_t points, CallTable& table);

// Takes the amounts of time point `point` (0-based; memberAmount in the
// order of the chain's ascending member rows): appends every newly present
// member, then records every listed nuclide's amount at this point (also
// when it has fallen below the threshold). kCallListFull when a new
// nuclide finds the list full; the list is then unusable.
int32_t ListTimePoint(CallList& list, const double* memberAmount, int32_t memberCount, int32_t point,
                      CallTable& table);

// Fills in the nuclide codes of the listed nuclides from their rows.
void AssignCodes(const CallList& list, const int32_t* memberRow, CallTable& table);

}  // namespace radphys
