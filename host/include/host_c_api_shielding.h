/*
 * The C interface of the point-kernel dose rate in libradphys_host.so, for
 * hosts that cannot call C++ (the Python package binds it with ctypes).
 *
 * Same conventions as host_c_api.h: plain C types, a status (0 or a count on
 * success, a negative RPHOST_* code on failure) and a plain-language message
 * in the caller's buffer. The library used is the one bound with
 * rphost_bind_library.
 *
 * A calculation is described step by step into one set-up held by the host
 * library (the caller serialises calls, as it must for the library itself):
 * rphost_dose_reset, then any number of rphost_dose_add_nuclide,
 * rphost_dose_add_line and rphost_dose_add_layer, then rphost_dose_geometry,
 * then rphost_dose_run (or rphost_dose_solve_layer, rphost_dose_value_layers),
 * and the results are read with rphost_dose_line and rphost_dose_summary.
 * The calculation loads a build-up table into the library and clears its
 * decay store (to find equilibrium daughters).
 */
#ifndef RADPHYS_HOST_C_API_SHIELDING_H
#define RADPHYS_HOST_C_API_SHIELDING_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Responses: tissue kerma rate (Sv/h), air kerma rate (Gy/h), exposure rate
 * (R/h), ambient dose equivalent H*(10) rate (Sv/h, the default), effective
 * dose rate (Sv/h) in six irradiation geometries. rphost_response_code turns
 * the names people type into these codes. */
#define RPHOST_RESPONSE_TISSUE 0
#define RPHOST_RESPONSE_AIR_KERMA 1
#define RPHOST_RESPONSE_EXPOSURE 2
#define RPHOST_RESPONSE_H10 3
#define RPHOST_RESPONSE_EFFECTIVE_AP 4
#define RPHOST_RESPONSE_EFFECTIVE_PA 5
#define RPHOST_RESPONSE_EFFECTIVE_LLAT 6
#define RPHOST_RESPONSE_EFFECTIVE_RLAT 7
#define RPHOST_RESPONSE_EFFECTIVE_ROT 8
#define RPHOST_RESPONSE_EFFECTIVE_ISO 9
/* Build-up choice in rphost_dose_geometry: automatic, none, or a row > 0. */
#define RPHOST_BUILDUP_AUTO (-1)
#define RPHOST_BUILDUP_NONE 0
#define RPHOST_BUILDUP_BRODER (-2) /* Broder's rule over the layers in their order */
/* Flags of a line in rphost_dose_line. */
#define RPHOST_LINE_BELOW_BUILDUP_DATA 1 /* B = 1: below the lowest GP energy */
#define RPHOST_LINE_BEYOND_BUILDUP_DATA 2 /* deeper than 100 mfp: B at 100 mfp */
#define RPHOST_LINE_ABSORBED 4 /* below a layer's first tabulated energy */

/* The response named `name` ("h10", "effective-AP", "tissue", "air-kerma",
 * ...): its code, its name as the hosts print it ("h10"), what it is in
 * words and its unit. RPHOST_BAD_INPUT for a name that is none of them. */
int32_t rphost_response_code(const char* name, int32_t* code, char* key, int32_t key_capacity, char* description,
                             int32_t description_capacity, char* unit, int32_t unit_capacity, char* message,
                             int32_t capacity);

/* Empties the set-up: no source, no layers, 1 m of dry air, automatic
 * build-up, H*(10) response, daughters included. */
int32_t rphost_dose_reset(char* message, int32_t capacity);

/* A nuclide (Z, A, I) with its activity in Bq. */
int32_t rphost_dose_add_nuclide(int32_t z, int32_t a, int32_t i, double becquerel, char* message,
                                int32_t capacity);

/* A photon line: energy in eV, photons per second. */
int32_t rphost_dose_add_line(double energy_ev, double photons_per_s, char* message, int32_t capacity);

/* A slab layer, from the source outwards: `count` components (coefficient
 * rows and mass fractions, normalised), a density in g/cm3 (0 or less: the
 * material's nominal density, for a single component only) and a thickness
 * in cm. */
int32_t rphost_dose_add_layer(const int32_t* rows, const double* fractions, int32_t count, double density,
                              double thickness_cm, char* message, int32_t capacity);

/* Distance in cm; the medium's coefficient row (0: vacuum) and density
 * (0 or less: 0.001205 g/cm3 for air, else the nominal density); the
 * build-up choice; the response; daughters 1 or 0. */
int32_t rphost_dose_geometry(double distance_cm, int32_t medium_row, double medium_density, int32_t buildup,
                             int32_t response, int32_t daughters, char* message, int32_t capacity);

/* Runs the calculation; returns the number of photon lines in the result. */
int32_t rphost_dose_run(char* message, int32_t capacity);

/* Line `index` (0-based) of the last result: values[6] = energy (eV),
 * photons/s, mfp, build-up factor, uncollided rate, total rate; flags as
 * RPHOST_LINE_*. A line stopped by a layer (RPHOST_LINE_ABSORBED) has the
 * largest double as its mfp and rates of 0: every number handed out by this
 * interface is finite, and a calculation whose numbers would not be is
 * refused by rphost_dose_run (RPHOST_BAD_INPUT). */
int32_t rphost_dose_line(int32_t index, double* values, int32_t* flags, char* message, int32_t capacity);

/* The last result: totals[2] = uncollided and total rate; counts[4] = lines
 * left out at or below 1 keV, lines below the build-up data, lines beyond
 * 100 mfp (40 to 100 mfp: Harima's extrapolation of the GP fit), lines stopped; dropped_photons = photons/s left out; the build-up
 * material's row (0: none), its name and why it was chosen; the response's
 * unit ("Sv/h", "Gy/h", "R/h"). */
int32_t rphost_dose_summary(double* totals, int32_t* counts, double* dropped_photons, int32_t* buildup_row,
                            char* buildup_name, int32_t name_capacity, char* reason, int32_t reason_capacity,
                            char* unit, int32_t unit_capacity, char* message, int32_t capacity);

/* Notes on the last result in words (what the photon dose rate leaves out:
 * fission neutrons, bremsstrahlung, lines below the response's data): their
 * number, and note `index` into `text`. */
int32_t rphost_dose_note_count(void);
int32_t rphost_dose_note(int32_t index, char* text, int32_t text_capacity, char* message, int32_t capacity);

/* Nuclides of the last source (daughters included): their number, and entry
 * `index`: Z, A, I, Bq, and 1 when brought in as an equilibrium daughter. */
int32_t rphost_dose_member_count(void);
int32_t rphost_dose_member(int32_t index, int32_t* z, int32_t* a, int32_t* i, double* becquerel,
                           int32_t* daughter, char* message, int32_t capacity);

/* The thickness (cm) of layer `layer` (0-based) that brings the total rate
 * to `target` (in the response's unit); the set-up is not changed. */
int32_t rphost_dose_solve_layer(int32_t layer, double target, double* thickness_cm, char* message,
                                int32_t capacity);

/* Half- and tenth-value layers (cm) of one material (row, density; 0 or
 * less: nominal) for the set-up's source and response: values[4] = with
 * build-up HVL, TVL, narrow-beam HVL, TVL (the first ones); *with_buildup is
 * 1 (a material without GP data of its own takes GP parameters by its
 * equivalent atomic number). */
int32_t rphost_dose_value_layers(int32_t row, double density, double* values, int32_t* with_buildup,
                                 char* message, int32_t capacity);

/* The value layers of a material typed as anywhere else (a name, a steel, a
 * formula or a mixture; `density` 0 or less for the nominal one, which a
 * formula or mixture lacks) for the set-up's source and response, each
 * named for what it is (see shield_thickness.h): values[10] = HVL and TVL
 * with build-up, first (0, 1), second (2, 3) and equilibrium (4, 5, at a
 * transmission of values[9]); narrow-beam first HVL and TVL (6, 7); the
 * density used (8). */
int32_t rphost_dose_value_layer_set(const char* material, double density, double* values, char* message,
                                    int32_t capacity);

/* The build-up factor of a material (row with GP data) at an energy (eV) and
 * depth (mfp), as the library interpolates it from the table loaded for it;
 * *gp receives the GP formula's own value for comparison. */
int32_t rphost_buildup_factor(int32_t row, double energy_ev, double depth_mfp, double* factor, double* gp,
                              char* message, int32_t capacity);

#ifdef __cplusplus
}
#endif

#endif
