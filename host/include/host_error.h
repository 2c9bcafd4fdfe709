// The error types of the host-support library. InputError: an input a person typed
// (a quantity, a unit, a nuclide or material name) that cannot be read, with
// a message in plain language that says what would be accepted. The command
// line maps it to exit code 2; the C interface turns it into a negative
// status and the message.
#pragma once

#include <stdexcept>
#include <string>

namespace radphys::host {

class InputError : public std::runtime_error {
public:
    explicit InputError(const std::string& message) : std::runtime_error(message) {}
};

// A failure the library reported (an absent nuclide, a failed decay),
// described in plain language. The command line maps it to exit code 1.
class LibraryError : public std::runtime_error {
public:
    explicit LibraryError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace radphys::host
