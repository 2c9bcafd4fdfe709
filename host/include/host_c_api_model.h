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
