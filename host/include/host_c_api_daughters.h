/*
 * The C interface of daughters short of equilibrium (daughters_grown_in.h),
 * for Python's notes on decayed inventories, heat and spectra. Conventions
 * as host_c_api.h.
 */
#ifndef RADPHYS_HOST_C_API_DAUGHTERS_H
#define RADPHYS_HOST_C_API_DAUGHTERS_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* The parents (pz, pa, pi; `parents` of them) and the inventory at one time
 * (z, a, i, becquerel; `n` members): each descendant in equilibrium with a
 * parent whose activity there is below 90 % of its equilibrium with the
 * parent's. Writes at most `capacity` of them: ids[6k..6k+5] = parent Z, A,
 * I, daughter Z, A, I; activities[2k] the daughter's equilibrium activity,
 * activities[2k+1] its activity in the inventory (Bq). Returns how many
 * there are (*count too); RPHOST_SMALL_BUFFER when more than `capacity`;
 * RPHOST_NO_LIBRARY when no library is bound. Clears the decay store. */
int32_t rphost_daughters_short(const int32_t* pz, const int32_t* pa, const int32_t* pi, int32_t parents,
                               const int32_t* z, const int32_t* a, const int32_t* i, const double* becquerel,
                               int32_t n, int32_t* ids, double* activities, int32_t capacity, int32_t* count,
                               char* message, int32_t message_capacity);

#ifdef __cplusplus
}
#endif

#endif
