/*
 * The C interface of volume models in libradphys_host.so (the Python
 * package binds it with ctypes): a model given as YAML or JSON text, run,
 * and its detectors read back. Conventions as in host_c_api.h: a status (0
 * or a count, or a negative RPHOST_* code) and a plain-language message in
 * the caller's buffer. The last model run is held by the host library until
 * the next one; the caller serialises calls.
 */
#ifndef RADPHYS_HOST_C_API_MODEL_H
#define RADPHYS_HOST_C_API_MODEL_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Reads the model in `text` (messages name it `name`, with the line) and
 * computes it on `threads` threads (0: every core). Returns the number of
 * detectors. Uses the bound library; clears its decay store when nuclides
 * bring equilibrium daughters. */
int32_t rphost_model_run(const char* text, const char* name, int32_t threads, char* message, int32_t capacity);

/* Detector `index` of the last run: values[0..5] = x, y, z (cm), rate with
 * build-up, uncollided rate (in the unit of rphost_model_unit), tolerance
 * reached (relative); *converged 1 or 0; the build-up material in
 * `buildup`. */
int32_t rphost_model_detector(int32_t index, double* values, int32_t* converged, char* buildup,
                              int32_t buildup_capacity, char* message, int32_t capacity);

/* The unit of the last run's rates ("Sv/h", "Gy/h", "R/h") and the
 * tolerance it was asked for. */
int32_t rphost_model_unit(char* unit, int32_t unit_capacity, double* tolerance, char* message, int32_t capacity);

/* The number of detectors of the model in `text` (read and checked, not
 * computed). */
int32_t rphost_model_count(const char* text, const char* name, char* message, int32_t capacity);

/* As rphost_model_run for part `part` of `parts` of the model's detectors
 * (detector_parts.h: the part-th of `parts` contiguous runs, 1-based).
 * Returns the number of detectors of the part; rphost_model_detector then
 * reads them from 0. */
int32_t rphost_model_run_part(const char* text, const char* name, int32_t threads, int32_t part, int32_t parts,
                              char* message, int32_t capacity);

/* The model in `text` (YAML or JSON) as JSON text, written into `json`
 * (`json_capacity` bytes, NUL-terminated). Returns its length in bytes;
 * RPHOST_SMALL_BUFFER when it does not fit (then *needed, when given, holds
 * the capacity it takes). */
int32_t rphost_model_json(const char* text, const char* name, char* json, int32_t json_capacity, int32_t* needed,
                          char* message, int32_t capacity);

/* Axis `axis` (0 x, 1 y, 2 z) of the last run's detector grid: its values
 * (cm) into values[0..capacity-1]. Returns their number, 0 when the
 * detectors were a list; RPHOST_SMALL_BUFFER when `capacity` is too small. */
int32_t rphost_model_grid_axis(int32_t axis, double* values, int32_t capacity, char* message, int32_t capacity_m);

/* The response of the last run as typed ("h10") and in words. */
int32_t rphost_model_response(char* key, int32_t key_capacity, char* description, int32_t description_capacity,
                              char* message, int32_t capacity);

/* Notes on the last run in words (what its photon dose rate leaves out):
 * their number, and note `index` into `text`. */
int32_t rphost_model_note_count(void);
int32_t rphost_model_note(int32_t index, char* text, int32_t text_capacity, char* message, int32_t capacity);

#ifdef __cplusplus
}
#endif

#endif
