/*
 * Builds the call's list of present nuclides in three steps that must run in order: StartCallList
 * empties the table and, given a chain, marks every member unlisted and works out its activity per
 * gram; ListTimePoint, called for points 0, 1, 2 and so on, appends newly present members and
 * records every listed amount; AssignCodes then fills in codes and masses. positionOfMember and
 * memberAt map members to list positions and back.
 */
#include "inventory/call_list.h"

#include <algorithm>

#include "nuclides/nuclide_table.h"

namespace radphys {

void StartCallList(CallList& list, const PreparedChain* chain, int32_t points, CallTable& table) {
    table.nuclideCount = 0;
    table.pointCount = points;
    // With no chain only the table is emptied, so ListTimePoint and AssignCodes have no members to
    // list.
    if (chain == nullptr) return;
    for (int32_t j = 0; j < chain->memberCount; ++j) {
        const NuclideRow& n = kNuclideRows[chain->memberRow[j]];
        list.positionOfMember[j] = -1;
        // A member of atomic mass 0 gets 0 here, so it can only be listed on the mass rule.
        list.activityPerMass[j] = n.atomicMass > 0.0 ? n.decayConstant / n.atomicMass : 0.0;
    }
}

int32_t ListTimePoint(CallList& list, const double* memberAmount, int32_t memberCount, int32_t point,
                      CallTable& table) {
    double callActivity = 0.0;
    for (int32_t j = 0; j < memberCount; ++j) callActivity += list.activityPerMass[j] * memberAmount[j];
    // For a call activity of 4e-3 the threshold is 4e-9.
    const double activityThreshold = kPresenceActivityShare * callActivity;
    for (int32_t j = 0; j < memberCount; ++j) {
        if (list.positionOfMember[j] >= 0) continue;
        const double activity = list.activityPerMass[j] * memberAmount[j];
        // The activity rule needs activity above 0, so a threshold of 0 lists nothing by it.
        const bool present =
            memberAmount[j] > kPresenceThreshold || (activity > 0.0 && activity >= activityThreshold);
        if (!present) continue;
        if (table.nuclideCount == kCallTableNuclides) return kDecayListFull;
        const int32_t position = table.nuclideCount++;
        list.positionOfMember[j] = position;
        list.memberAt[position] = j;
        // Nothing of it was present before this point.
        std::fill(table.amount[position], table.amount[position] + point, 0.0);
    }
    // Already listed members are recorded even below the threshold, so every position gets a value
    // at every point.
    for (int32_t position = 0; position < table.nuclideCount; ++position)
        table.amount[position][point] = memberAmount[list.memberAt[position]];
    return kListed;
}

void AssignCodes(const CallList& list, const PreparedChain& chain, CallTable& table) {
    const double parentMass = kNuclideRows[chain.row[0]].atomicMass;  // node 0 is the parent
    for (int32_t position = 0; position < table.nuclideCount; ++position) {
        const int32_t j = list.memberAt[position];
        const NuclideRow& n = kNuclideRows[chain.memberRow[j]];
        table.code[position] = NuclideCode(n.atomicNumber, n.massNumber, n.isomer);
        // The sink's amount is the mass of the parent atoms that fissioned,
        // so its atoms are counted with the parent's atomic mass.
        table.atomicMass[position] = n.atomicMass > 0.0 ? n.atomicMass : parentMass;
    }
}

}  // namespace radphys
