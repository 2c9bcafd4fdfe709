/*
 * Renders the decay chain below one nuclide into a caller's buffer, either as a table or as DOT
 * graph text, and returns the text's length. A caller can ask once with no buffer to learn the
 * size, then ask again with room for it.
 */
#include "host_c_api_chain.h"

#include <limits>

#include "c_api_guard.h"
#include "decay_chain_graph.h"

using namespace radphys::host;

int32_t rphost_decay_chain(int32_t z, int32_t a, int32_t i, int32_t max_depth, int32_t format, char* text,
                           int32_t capacity, char* message, int32_t message_capacity) {
    return Guarded(message, message_capacity, [&]() -> int32_t {
        const RadphysLibrary* lib = ActiveLibrary();
        if (!lib) {
            WriteText("no library bound", message, message_capacity);
            return RPHOST_NO_LIBRARY;
        }
        if (format != RPHOST_CHAIN_TABLE && format != RPHOST_CHAIN_DOT)
            throw InputError("the chain's format is 0 (table) or 1 (DOT)");
        // A negative half-life from the library means the nuclide is absent, and that is reported
        // before any graph is built.
        if (lib->HALFLIFE(z, a, i) < 0) throw LibraryError(NuclideName(z, a, i) + " is not in the data set");
        const ChainGraph graph = BuildChainGraph(*lib, {z, a, i}, max_depth);
        const std::string out = format == RPHOST_CHAIN_DOT ? ChainDot(graph) : ChainTable(graph);
        if (out.size() >= static_cast<size_t>(std::numeric_limits<int32_t>::max()))
            throw std::length_error("the chain's text is too long");
        // The text is copied only when it fits with a byte to spare: a 120-character chain needs a
        // capacity of at least 121. Otherwise the buffer is left untouched, but the length is
        // still returned.
        if (text && capacity > 0 && out.size() < static_cast<size_t>(capacity)) WriteText(out, text, capacity);
        return static_cast<int32_t>(out.size());
    });
}
