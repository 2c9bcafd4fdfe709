// Loading libradphys.so at run time and binding its exports by name: the
// command line and the Python package (through the C interface) both use it,
// so that the search order and the seven mangled member names live in one
// place.
#pragma once

#include <cstdint>
#include <string>

namespace radphys::host {

struct RadphysLibrary {
    int32_t (*SETENERGYMIN)(int32_t) = nullptr;
    int32_t (*GETENERGYMIN)() = nullptr;
    int32_t (*GETVERSION)() = nullptr;
    double (*HALFLIFE)(int32_t, int32_t, int32_t) = nullptr;
    double (*GETBEQ)(int32_t, int32_t, int32_t, double) = nullptr;
    double (*GETMASS)(int32_t, int32_t, int32_t, double) = nullptr;
    double (*GETTOXIC)(int32_t, int32_t, int32_t, double) = nullptr;
    int32_t (*DECAY)(double*, int32_t, int32_t, int32_t, double, double, double, int32_t, int32_t) = nullptr;
    int32_t (*RESETMEM)() = nullptr;
    int32_t (*GETGAMMA)(double*, double*, int32_t, int32_t, int32_t) = nullptr;
    int32_t (*GETXRAYS)(double*, double*, int32_t, int32_t, int32_t) = nullptr;
    int32_t (*GETPHOTONS)(double*, double*, int32_t, int32_t, int32_t) = nullptr;
    double (*GETDOSE)(int32_t, int32_t, int32_t) = nullptr;
    double (*GETSV)(int32_t, int32_t, int32_t, double) = nullptr;
    double (*GETMCNPWT)(int32_t, int32_t, int32_t) = nullptr;
    double (*GETELEM_ATTEN)(int32_t, double) = nullptr;
    double (*GETELEM_ATTEN_ENG)(int32_t, double) = nullptr;
    double (*GETMAT_ATTEN)(const int32_t*, const double*, const double*) = nullptr;
    double (*GETABSORB)(double) = nullptr;
    double (*GETEXPOSURE)(double) = nullptr;
    int32_t (*LOAD_SHIELD)(const double*, const double*) = nullptr;
    double (*GETATTEN)(int32_t, int32_t, int32_t) = nullptr;
    int32_t (*LOAD_BUILDUPT)(const double*, int32_t, int32_t) = nullptr;
    double (*GETBUILDUP)(double, double) = nullptr;
    // Static members of MathFuncs::MyMathFuncs, bound by their mangled names.
    int32_t (*GETIDXTAB)(double*, int32_t*, int32_t) = nullptr;
    int32_t (*LISTCONSOL)(double*, int32_t*, int32_t*, int32_t) = nullptr;
    double (*GETMAT_ATTEN_ENG)(int32_t*, double*, double*) = nullptr;
    double (*PHOTONATTEN)(double) = nullptr;
    double (*PHOTONENGABS)(double) = nullptr;
    double (*GETMFP)(double) = nullptr;
    int32_t (*LOAD_TAYLORS)(double*, double*, double*, double*) = nullptr;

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
