// Text a person typed, as a message shows it back: control characters and a
// NUL written as escapes (a NUL would end the message in every C string that
// carries it), and a long text cut to its start with its length, so that a
// 128 KB argument does not bury the message that quotes it.
#pragma once

#include <cstdio>
#include <string>

namespace radphys::host {

inline constexpr size_t kShownTextLength = 80;  // characters of a quoted text a message keeps

inline std::string ShownText(const std::string& text) {
    // Cut on a character boundary: never inside a UTF-8 sequence.
    size_t keep = text.size();
    if (keep > kShownTextLength) {
        keep = kShownTextLength;
        while (keep > 0 && (static_cast<unsigned char>(text[keep]) & 0xC0) == 0x80) --keep;
    }
    std::string out;
    for (size_t k = 0; k < keep; ++k) {
        const unsigned char c = static_cast<unsigned char>(text[k]);
        if (c < 0x20 || c == 0x7f) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02x", c);
            out += buf;
        } else {
            out += static_cast<char>(c);
        }
    }
    if (keep < text.size()) out += "... (" + std::to_string(text.size()) + " characters)";
    return out;
}

}  // namespace radphys::host
