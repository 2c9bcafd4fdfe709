/*
 * The C interface of typed materials in libradphys_host.so: a name, an
 * engineering material, a chemical formula or a mixture by mass, resolved
 * into coefficient rows and mass fractions (the reader `radphys mu` uses).
 * Conventions as host_c_api.h.
 */
#ifndef RADPHYS_HOST_C_API_MATERIALS_H
#define RADPHYS_HOST_C_API_MATERIALS_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Resolves `text` into at most `capacity` components: rows[k] (coefficient
 * row) and fractions[k] (mass fraction, adding up to 1), *count of them, the
 * nominal density in *density (g/cm3, 0 when there is none) and what was
 * understood in `description`. Returns the number of components;
 * RPHOST_BAD_INPUT with the reason in `message`; RPHOST_SMALL_BUFFER with
 * *count set to the number needed when `capacity` is too small. */
int32_t rphost_resolve_material(const char* text, int32_t* rows, double* fractions, int32_t capacity,
                                int32_t* count, double* density, char* description,
                                int32_t description_capacity, char* message, int32_t message_capacity);

/* A material on a ray (a layer, a shield, a filled source, the medium), read
 * as the command's --layer and the model file read it: `text` is a name, an
 * engineering material, a formula or a mixture; `density` in g/cm3, or 0 (or
 * less) for the material's nominal density. Writes the components as
 * rphost_resolve_material does, the density taken in *density_used, the name
 * a result shows in `name` and how the text was read in `reading`. Returns
 * the number of components; RPHOST_BAD_INPUT with the reason in `message`
 * (an unknown name comes with the nearest known ones; a formula or mixture
 * needs a density); RPHOST_SMALL_BUFFER as rphost_resolve_material;
 * RPHOST_NO_LIBRARY when no library is bound. */
int32_t rphost_shield_material(const char* text, double density, int32_t* rows, double* fractions,
                               int32_t capacity, int32_t* count, double* density_used, char* name,
                               int32_t name_capacity, char* reading, int32_t reading_capacity, char* message,
                               int32_t message_capacity);

/* mu/rho without coherent (Rayleigh) scattering of the material `text` (as
 * rphost_resolve_material reads it) at `energy_ev` eV, in cm2/g, in *value:
 * the attenuation that goes with the GP build-up factors (the ANSI/ANS-6.4.3
 * convention), as the point kernel uses it. RPHOST_OK, or RPHOST_BAD_INPUT /
 * a library failure with the reason in `message`. */
int32_t rphost_mu_rho_no_coherent(const char* text, double energy_ev, double* value, char* message,
                                  int32_t message_capacity);

#ifdef __cplusplus
}
#endif

#endif
