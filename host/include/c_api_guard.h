// What every function of the host library's C interface shares: text copied
// into a caller's buffer, and the wall that keeps C++ exceptions from
// crossing into C (each becomes a status and a plain-language message).
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <exception>
#include <string>

#include "finite_results.h"
#include "host_c_api.h"
#include "host_error.h"

namespace radphys::host {

// Copies `text` into `buffer` (at most capacity - 1 bytes, then a NUL); does
// nothing without a buffer.
inline void WriteText(const std::string& text, char* buffer, int32_t capacity) {
    if (!buffer || capacity < 1) return;
    const size_t n = std::min(text.size(), static_cast<size_t>(capacity - 1));
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
}

// Writes a double result for the caller: every number the C interface hands
// out passes here, finite or refused (InputError: the inputs led beyond the
// range of numbers).
inline void WriteFinite(double* out, double value, const char* what) {
    *out = RequireFiniteResult(value, what);
}

// Runs `body` and returns its status; an InputError becomes RPHOST_BAD_INPUT,
// a LibraryError RPHOST_LIBRARY_FAILED and anything else RPHOST_INTERNAL,
// each with its message.
template <typename Body>
int32_t Guarded(char* message, int32_t capacity, Body body) {
    try {
        return body();
    } catch (const InputError& e) {
        WriteText(e.what(), message, capacity);
        return RPHOST_BAD_INPUT;
    } catch (const LibraryError& e) {
        WriteText(e.what(), message, capacity);
        return RPHOST_LIBRARY_FAILED;
    } catch (const std::exception& e) {
        WriteText(std::string("internal error: ") + e.what(), message, capacity);
        return RPHOST_INTERNAL;
    } catch (...) {
        WriteText("internal error", message, capacity);
        return RPHOST_INTERNAL;
    }
}

}  // namespace radphys::host
