/*
 * Lists the daughters that lie short of equilibrium with the given parents in a given inventory.
 * Each finding is packed as six identity integers and two activities into caller arrays. The count
 * is stored before the capacity check, so a first call with capacity 0 learns how many entries to
 * make room for.
 */
#include "host_c_api_daughters.h"

#include <stdexcept>
#include <string>

#include "c_api_guard.h"
#include "daughters_grown_in.h"
#include "finite_results.h"
#include "library.h"

using namespace radphys::host;

int32_t rphost_daughters_short(const int32_t* pz, const int32_t* pa, const int32_t* pi, int32_t parents,
                               const int32_t* z, const int32_t* a, const int32_t* i, const double* becquerel,
                               int32_t n, int32_t* ids, double* activities, int32_t capacity, int32_t* count,
                               char* message, int32_t message_capacity) {
    return Guarded(message, message_capacity, [&]() -> int32_t {
        const RadphysLibrary* lib = ActiveLibrary();
        if (!lib || !lib->DECAY || !lib->RESETMEM || !lib->HALFLIFE) {
            WriteText("libradphys.so is not bound", message, message_capacity);
            return RPHOST_NO_LIBRARY;
        }
        // Each array is required only when its count is above zero, so an empty parent list,
        // inventory or answer may come with null pointers; the count pointer is always required.
        if (parents < 0 || n < 0 || capacity < 0 || !count || (parents > 0 && (!pz || !pa || !pi)) ||
            (n > 0 && (!z || !a || !i || !becquerel)) || (capacity > 0 && (!ids || !activities)))
            throw std::invalid_argument("no place for the parents, the inventory or the answer");
        std::vector<NuclideIdentity> parentIds;
        for (int32_t k = 0; k < parents; ++k) parentIds.push_back({pz[k], pa[k], pi[k]});
        std::vector<NuclideActivity> inventory;
        for (int32_t k = 0; k < n; ++k) {
            // A non-finite activity stops the call before anything is computed.
            RequireFiniteInput(becquerel[k], "an activity");
            inventory.push_back({{z[k], a[k], i[k]}, becquerel[k]});
        }
        const std::vector<DaughterShortfall> missing = DaughtersShortOfEquilibrium(*lib, parentIds, inventory);
        const auto found = static_cast<int32_t>(missing.size());
        *count = found;
        if (found > capacity) {
            WriteText("room for " + std::to_string(capacity) + "; " + std::to_string(found) + " needed", message,
                      message_capacity);
            return RPHOST_SMALL_BUFFER;
        }
        // capacity counts entries, not array slots: ids needs 6 integers and activities 2 doubles
        // per entry. Entry k=2, for example, fills ids[12..17] with parent z, a, i then daughter
        // z, a, i. It puts the equilibrium activity in activities[4] and the present one in
        // activities[5].
        for (int32_t k = 0; k < found; ++k) {
            const DaughterShortfall& m = missing[static_cast<size_t>(k)];
            const int32_t values[6] = {m.parent.z, m.parent.a, m.parent.i, m.daughter.z, m.daughter.a, m.daughter.i};
            for (int j = 0; j < 6; ++j) ids[6 * k + j] = values[j];
            WriteFinite(&activities[2 * k], m.equilibriumBq, "an equilibrium activity");
            WriteFinite(&activities[2 * k + 1], m.presentBq, "an activity");
        }
        return found;
    });
}
