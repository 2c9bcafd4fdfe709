/*
 * The C interface of the decay-chain graph (decay_chain_graph.h).
 * Conventions as host_c_api.h.
 */
#ifndef RADPHYS_HOST_C_API_CHAIN_H
#define RADPHYS_HOST_C_API_CHAIN_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define RPHOST_CHAIN_TABLE 0 /* node and edge lines, tab-separated */
#define RPHOST_CHAIN_DOT 1   /* Graphviz DOT text */

/* The chain of (z, a, i), max_depth generations deep (negative: all), as
 * text in `format`. Returns the text's length; the text (with its NUL) is
 * written only when capacity exceeds that length -- call again with more
 * room otherwise. Negative RPHOST_* status with the reason in `message`. */
int32_t rphost_decay_chain(int32_t z, int32_t a, int32_t i, int32_t max_depth, int32_t format, char* text,
                           int32_t capacity, char* message, int32_t message_capacity);

#ifdef __cplusplus
}
#endif

#endif
