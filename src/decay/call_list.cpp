/*
 * Builds one DECAY call's nuclide list and amount table. StartCallList marks every member unlisted
 * (-1) and empties the table. ListTimePoint is then called once per time point, in ascending
 * order: it appends members newly above the threshold and records all listed amounts. AssignCodes
 * runs after listing and takes each code from the member's row.
 */
#include "decay/call_list.h"

#include <algorithm>

#include "nuclides/nuclide_table.h"

namespace radphys {

void StartCallList(CallList& list, int32_t memberCount, int32_t points, CallTable& table) {
    std::fill(list.positionOfMember, list.positionOfMember + memberCount, -1);
    table.nuclideCount = 0;
    table.pointCount = points;
}

int32_t ListTimePoint(CallList& list, const double* memberAmount, int32_t memberCount, int32_t point,
                      CallTable& table) {
    for (int32_t j = 0; j < memberCount; ++j) {
        // A member already listed is skipped here, so each one takes a single position.
        if (!(memberAmount[j] > kPresenceThreshold) || list.positionOfMember[j] >= 0) continue;
        if (table.nuclideCount == kMaxCallNuclides) return kCallListFull;
        const int32_t position = table.nuclideCount++;
        list.positionOfMember[j] = position;
        list.memberAt[position] = j;
        // Nothing of it was present before this point.
        std::fill(table.amount[position], table.amount[position] + point, 0.0);
    }
    // Earlier points of a member listed just now were zero-filled above, so every row is complete
    // up to `point`.
    for (int32_t position = 0; position < table.nuclideCount; ++position)
        table.amount[position][point] = memberAmount[list.memberAt[position]];
    return kListed;
}

void AssignCodes(const CallList& list, const int32_t* memberRow, CallTable& table) {
    for (int32_t position = 0; position < table.nuclideCount; ++position) {
        const NuclideRow& n = kNuclideRows[memberRow[list.memberAt[position]]];
        table.code[position] = NuclideCode(n.atomicNumber, n.massNumber, n.isomer);
    }
}

}  // namespace radphys
