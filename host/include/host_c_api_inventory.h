/*
 * The C interface of inventory files in libradphys_host.so: the reader of
 * `radphys decay --from` and of a model source's inventory file, and its
 * writer, for Python's Inventory.from_csv and .to_csv. Conventions as
 * host_c_api.h.
 */
#ifndef RADPHYS_HOST_C_API_INVENTORY_H
#define RADPHYS_HOST_C_API_INVENTORY_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Reads the inventory file at `path` (one NUCLIDE,AMOUNT[,UNIT] per row; see
 * inventory_csv.h) into at most `capacity` rows: z[k], a[k], i[k], the
 * amount as a mass in grams[k], as written in typed[k] with its unit in
 * units + k * unit_width ("Bq", "g", "mol", "mmol", "atoms"; NUL-terminated,
 * cut to unit_width - 1 bytes) and bare[k] 1 when no unit was written (read
 * as Bq). Sets *count to the number of rows. Returns the number of rows;
 * RPHOST_SMALL_BUFFER when `capacity` is too small (*count says how many);
 * RPHOST_BAD_INPUT with "FILE:LINE: what is wrong" in `message`;
 * RPHOST_LIBRARY_FAILED for a nuclide not in the data set; RPHOST_NO_LIBRARY
 * when no library is bound. */
int32_t rphost_read_inventory_csv(const char* path, int32_t* z, int32_t* a, int32_t* i, double* grams,
                                  double* typed, char* units, int32_t unit_width, int32_t* bare, int32_t capacity,
                                  int32_t* count, char* message, int32_t message_capacity);

/* Writes `n` rows as inventory CSV text (header "nuclide,amount,unit", each
 * amount in full precision): amounts[k] in units[k] ("Bq", "g", "mol" ...;
 * NULL or "" for grams). Returns the length of the text; when that is
 * `capacity` or more, nothing usable is written and the caller retries with
 * a larger buffer. RPHOST_BAD_INPUT for a unit that is not Bq, g, mol, mmol,
 * umol, nmol or atoms, or an amount that is not above 0. */
int32_t rphost_inventory_csv_text(const int32_t* z, const int32_t* a, const int32_t* i, const double* amounts,
                                  const char* const* units, int32_t n, char* text, int32_t capacity, char* message,
                                  int32_t message_capacity);

#ifdef __cplusplus
}
#endif

#endif
