// Loading libradphys.so at run time and binding its exports by name: the
// command line and the Python package (through the C interface) both use it,
// so that the search order and the seven mangled member names live in one
// place.
#pragma once

#include <cstdint>
#include <string>

namespace radphys::host {

struct RadphysLibrary {
    // One pointer per export, named and typed as in include/radphys.h; the
    // table is generated from the interface list (src/interface/interface.txt).
    // The seven MathFuncs::MyMathFuncs members are bound by their mangled names.
#define RADPHYS_EXPORT(result, name, params, symbol) result(*name) params = nullptr;
#include "radphys_exports.inc"
#undef RADPHYS_EXPORT

    std::string path;  // where the library was found
};

// Loads the library: $RADPHYS_LIBRARY if set (and nothing else), else
// libradphys.so beside the executable (the build tree), else ../lib beside it
// (an installed tree), else beside this host-support library, else the system
// search path. On failure returns false and says why in `error`. Exports the
// library lacks stay null.
bool LoadRadphys(RadphysLibrary& lib, std::string& error);

// Binds the library at exactly `path` (a host that has already loaded it,
// such as Python's ctypes, passes its path: dlopen hands back the same
// instance, so both talk to one library state). False and `error` on failure.
bool BindRadphys(RadphysLibrary& lib, const std::string& path, std::string& error);

// The library that name resolution consults (a bare "m" isomer) when no
// library is passed explicitly: the command line sets it after loading, the C
// interface when Python binds. Null until set; the caller keeps it alive.
void SetActiveLibrary(const RadphysLibrary* lib);
const RadphysLibrary* ActiveLibrary();

}  // namespace radphys::host
