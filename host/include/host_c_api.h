/*
 * The C interface of libradphys_host.so, for hosts that cannot call C++
 * (the Python package binds it with ctypes).
 *
 * Every number a function hands out is finite; arguments that are not
 * finite (NaN, infinities), and inputs whose results would leave the range
 * of doubles, are refused with RPHOST_BAD_INPUT and a message.
 *
 * Every function takes plain C types and returns a status: 0 (or a count) on
 * success, a negative RPHOST_* code on failure, with a plain-language message
 * written into the caller's buffer `message` of `capacity` bytes (always
 * NUL-terminated, cut short when the buffer is small; nothing is written when
 * `message` is null or `capacity` is below 1). No exception crosses it.
 * Strings in are UTF-8, NUL-terminated.
 */
#ifndef RADPHYS_HOST_C_API_H
#define RADPHYS_HOST_C_API_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define RPHOST_OK 0
#define RPHOST_BAD_INPUT (-1)      /* the text could not be read; the message says why */
#define RPHOST_NO_LIBRARY (-2)     /* libradphys.so could not be bound, or is not bound yet */
#define RPHOST_SMALL_BUFFER (-3)   /* an output buffer is too small for the answer */
#define RPHOST_OUT_OF_RANGE (-4)   /* an index beyond a table */
#define RPHOST_INTERNAL (-5)       /* anything else; the message says what */
#define RPHOST_LIBRARY_FAILED (-6) /* the library refused (e.g. a nuclide not in the data set) */

/* Binds libradphys.so at exactly `path` (the file the caller itself loaded:
 * dlopen hands back the same instance, so both see one library state). Name
 * resolution consults it from then on. */
int32_t rphost_bind_library(const char* path, char* message, int32_t capacity);

/* Reads a quantity such as "10 y" or "1.25MeV" in `dimension` ("time",
 * "energy", "length", "activity", "mass", "dose", "absorbed dose",
 * "exposure", "dose rate", "absorbed dose rate", "exposure rate") and writes
 * its value in the base unit (s, eV, cm, Bq, g, Sv, Gy, R, Sv/h, Gy/h, R/h).
 * `what` names the argument in the message. */
int32_t rphost_parse_quantity(const char* text, const char* dimension, const char* what, double* value,
                              char* message, int32_t capacity);

/* Reads a unit alone ("y", "keV"): base units per unit, and the unit as the
 * library writes it into `shown` (`shown_capacity` bytes). */
int32_t rphost_parse_unit(const char* text, const char* dimension, const char* what, double* factor,
                          char* shown, int32_t shown_capacity, char* message, int32_t capacity);

/* Reads an amount of a nuclide: a mass ("2 mg"; a bare number is grams) or
 * an activity ("1 GBq"). `is_activity` is set to 1 for an activity, else 0;
 * `value` is in g or Bq. */
int32_t rphost_parse_amount(const char* text, const char* what, double* value, int32_t* is_activity,
                            char* message, int32_t capacity);

/* Reads a nuclide name ("Cs-137", "137Cs", "Ir-192n"); a bare "m" is settled
 * with the bound library's data set. Does not check that it exists. */
int32_t rphost_parse_nuclide(const char* text, const char* what, int32_t* z, int32_t* a, int32_t* i,
                             char* message, int32_t capacity);

/* Writes the name of (Z, A, I) ("Ba-137m", "Ir-192m2") into `name`; returns
 * its length, or RPHOST_SMALL_BUFFER. */
int32_t rphost_nuclide_name(int32_t z, int32_t a, int32_t i, char* name, int32_t capacity);

/* The coefficient row of a material name ("lead", "Pb", "concrete", "82"). */
int32_t rphost_material_row(const char* text, int32_t* row, char* message, int32_t capacity);

/* Number of named materials, and the entry at `index` (0-based): its row,
 * key ("Pb", "water"), description and nominal density (g/cm^3; 0 when the
 * table gives none). */
int32_t rphost_material_count(void);
int32_t rphost_material_entry(int32_t index, int32_t* row, char* key, int32_t key_capacity, char* description,
                              int32_t description_capacity, double* density);

/* The grams of an amount of (Z, A, I) for DECAY: `value` g when
 * `is_activity` is 0, `value` Bq converted with GETMASS when 1. Refuses
 * amounts that are not positive, activities of stable nuclides, and absent
 * nuclides (RPHOST_LIBRARY_FAILED). Uses the bound library. */
int32_t rphost_grams_of_amount(int32_t z, int32_t a, int32_t i, double value, int32_t is_activity, const char* what,
                               double* grams, char* message, int32_t capacity);

/* DECAY's result `status` (negative, or 12, 93, 98) in plain language;
 * returns the text's length (0 when the number is no status). */
int32_t rphost_decay_status_text(int32_t status, char* text, int32_t capacity);

/* DECAY's failure `status` for a parent (z, a, i) of `grams`, in plain
 * language that names the cause where the amount shows it (an amount at or
 * below the 1e-25 g the table lists); returns the text's length. Uses the
 * bound library. */
int32_t rphost_decay_failure_text(int32_t status, int32_t z, int32_t a, int32_t i, double grams, char* text,
                                  int32_t capacity);

/* The photon spectrum of an inventory of `count` nuclides (Z, A, I and
 * activity in Bq each, plain 0-based arrays), of any size: each nuclide's own
 * lines (gamma only when `gamma_only` is 1, else gamma, X-ray and
 * annihilation lines) weighted by its share of the total activity, in
 * descending energy, equal energies merged. Writes up to `capacity` lines
 * into `energies` (eV) and `yields` (photons per decay of the inventory),
 * 0-based; `line_count` receives the number of lines. Returns that number,
 * or RPHOST_SMALL_BUFFER when it exceeds `capacity` (nothing written; call
 * again with room for `line_count`). Uses the bound library. */
int32_t rphost_inventory_spectrum(const int32_t* z, const int32_t* a, const int32_t* i, const double* activities,
                                  int32_t count, int32_t gamma_only, double* energies, double* yields,
                                  int32_t capacity, int32_t* line_count, char* message, int32_t message_capacity);

#ifdef __cplusplus
}
#endif

#endif
