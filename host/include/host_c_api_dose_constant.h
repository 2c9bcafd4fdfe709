/*
 * The C interface of the single-nuclide dose-rate constant as the hosts show
 * it (dose_constant.h). Conventions as host_c_api.h.
 */
#ifndef RADPHYS_HOST_C_API_DOSE_CONSTANT_H
#define RADPHYS_HOST_C_API_DOSE_CONSTANT_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* values[0] the constant above `cut_ev` (Sv/h at 1 m per Bq), values[1] over
 * all lines, values[2] what the equilibrium descendants add per Bq of the
 * nuclide; `daughter` the name of the largest of them ("" when none).
 * Returns 0, or a negative RPHOST_* status with the reason in `message`. */
int32_t rphost_dose_constant(int32_t z, int32_t a, int32_t i, double cut_ev, double* values, char* daughter,
                             int32_t daughter_capacity, char* message, int32_t message_capacity);

#ifdef __cplusplus
}
#endif

#endif
