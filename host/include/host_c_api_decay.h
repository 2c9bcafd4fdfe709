/*
 * The C interface of decay heat, cumulative decays and result units (the
 * conventions of host_c_api.h: a status back, a message into the caller's
 * buffer, no exception across).
 */
#ifndef RADPHYS_HOST_C_API_DECAY_H
#define RADPHYS_HOST_C_API_DECAY_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* The mean energy per decay of (Z, A, I) in eV: alpha (heavy particles and
 * fission fragments), beta (electrons) and gamma (photons), each with its
 * evaluated uncertainty (`uncertainties`: 3 doubles, may be null), and
 * whether the evaluation gives any average. Returns 1 for a radioactive
 * nuclide, 0 for a stable one or one not in the data set (all zero). */
int32_t rphost_decay_energy(int32_t z, int32_t a, int32_t i, double* energies, double* uncertainties,
                            int32_t* evaluated);

/* The decays of every member of the chain of (Z, A, I) from 0 to each of
 * `time_count` times (s, 0 or more), starting from `grams` of it. Writes the
 * members' codes (10000 Z + 1000 I + A) into `codes` and the decays into
 * `decays`, row t of member m at t * capacity + m. Returns the member count,
 * or RPHOST_SMALL_BUFFER (with `member_count` set) when it exceeds
 * `capacity`. */
int32_t rphost_cumulative_decays(int32_t z, int32_t a, int32_t i, double grams, const double* times,
                                 int32_t time_count, int32_t* codes, double* decays, int32_t capacity,
                                 int32_t* member_count, char* message, int32_t message_capacity);

/* A result `value` of `quantity` ("activity", "mass", "dose", "toxicity",
 * "heat", "decays"), in its base unit (Bq, g, Sv/h, Sv, W, decays), of
 * nuclide (Z, A, I), in `unit` ("mCi", "dpm", "mol", "atoms", "kW",
 * "uSv/h" ...). Writes the unit as shown into `shown`. */
int32_t rphost_convert_result(double value, const char* quantity, const char* unit, int32_t z, int32_t a,
                              int32_t i, double* converted, char* shown, int32_t shown_capacity, char* message,
                              int32_t message_capacity);

/* The start of a decay with each parent's short-lived descendants in
 * equilibrium (equilibrium_start.h): `count` parents (Z, A, I, grams) in,
 * the parents and the descendants they bring out (at most `capacity`).
 * Returns the count written, or RPHOST_SMALL_BUFFER with `needed` set.
 * Clears the library's decay store. Uses the bound library. */
int32_t rphost_equilibrium_start(const int32_t* z, const int32_t* a, const int32_t* i, const double* grams,
                                 int32_t count, int32_t* out_z, int32_t* out_a, int32_t* out_i, double* out_grams,
                                 int32_t capacity, int32_t* needed, char* message, int32_t message_capacity);

#ifdef __cplusplus
}
#endif

#endif
