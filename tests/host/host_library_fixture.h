// The host-support tests talk to the shared library built beside them, bound
// once for the whole run, exactly as the command line and Python do.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "library.h"

inline const radphys::host::RadphysLibrary& TestLibrary() {
    static radphys::host::RadphysLibrary lib;
    static bool bound = false;
    if (!bound) {
        std::string error;
        if (!radphys::host::BindRadphys(lib, RADPHYS_SHARED_LIBRARY, error)) {
            ADD_FAILURE() << "cannot bind " << RADPHYS_SHARED_LIBRARY << ": " << error;
        }
        bound = true;
    }
    return lib;
}
