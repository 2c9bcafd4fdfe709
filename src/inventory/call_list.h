// The nuclides one DECAY call finds present, in order of first appearance
// (by time point, within a time point by ascending row), and their amounts
// at every time point: the call's contribution to the result store.
//
// A member is present at a time point when its mass is above 1e-25 g, or
// when its activity is at least a millionth of the activity of the whole
// call (all members together) at that point. The second rule lists the
// short-lived members that hold far less than an atom while decaying at the
// chain's rate (Po-212 in the thorium series, Po-214 and Po-215 in the
// uranium series at environmental amounts); it cannot pick up rounding
// residue, since the solver gives every daughter exactly 0 at t = 0 and
// never a negative amount.
#pragma once

#include <cstdint>

#include "status_codes.h"

#include "decay/inventory_solver.h"
#include "inventory/result_store.h"

namespace radphys {

// A nuclide counts as present above this amount (g), strictly,
inline constexpr double kPresenceThreshold = 1e-25;
// or when its activity is at least this share of the call's activity.
inline constexpr double kPresenceActivityShare = 1e-6;

inline constexpr int32_t kListed = 0;

struct CallList {
    // List position of each chain member (index into PreparedChain's
    // memberRow), -1 while not listed.
    int32_t positionOfMember[kMaxChainMembers];
    // Decay constant over atomic mass of each chain member: its activity
    // per gram, up to Avogadro's constant. 0 for a stable member.
    double activityPerMass[kMaxChainMembers];
    // Chain member of each list position.
    int32_t memberAt[kCallTableNuclides];
};

// Empties the list for `chain` (nullptr: no chain, nothing will be listed)
// and prepares `table` for `points` time points.
void StartCallList(CallList& list, const PreparedChain* chain, int32_t points, CallTable& table);

// Takes the amounts of time point `point` (0-based; memberAmount in the
// order of the chain's ascending member rows): appends every newly present
// member, then records every listed nuclide's amount at this point (also
// when it has fallen below the threshold). kDecayListFull when a new
// nuclide finds the list full (unreachable: a call lists no more nuclides
// than its chain has members, and the table holds as many as the largest
// chain the solver accepts); the list is then unusable.
int32_t ListTimePoint(CallList& list, const double* memberAmount, int32_t memberCount, int32_t point,
                      CallTable& table);

// Fills in the nuclide codes and atomic masses of the listed nuclides from
// their rows.
void AssignCodes(const CallList& list, const PreparedChain& chain, CallTable& table);

}  // namespace radphys
