/*
 * Loads the radphys shared library with dlopen and fills a RadphysLibrary's function pointers from
 * its exports. LoadRadphys builds an ordered list of candidate paths and opens the first that
 * works. When RADPHYS_LIBRARY is set, only that path is tried. Otherwise the list is the
 * executable's folder, this host library's folder, and bare names left to the loader's search.
 * BindRadphys opens one given path instead. Both finish in bindAll, which binds one pointer per
 * entry of radphys_exports.inc, and a separate global records which loaded library is active.
 */
#include "library.h"

#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>

namespace radphys::host {
namespace {

std::string executableDir() {
    char buf[PATH_MAX];
    // readlink does not NUL-terminate, so the returned length builds the string. Failure gives an
    // empty folder, which callers skip.
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return {};
    std::string path(buf, static_cast<size_t>(n));
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string{} : path.substr(0, slash);
}

// The folder of this host-support library itself: an installed tree keeps
// libradphys.so beside it, whoever the host is.
std::string hostLibraryDir() {
    Dl_info info{};
    // dladdr on a function of this file names the shared object that holds it. When that is the
    // executable itself, the folder equals executableDir and LoadRadphys skips it.
    if (dladdr(reinterpret_cast<void*>(&hostLibraryDir), &info) == 0 || !info.dli_fname) return {};
    std::string path = info.dli_fname;
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string{} : path.substr(0, slash);
}

template <typename F>
void bind(void* handle, F& fn, const char* name) {
    // A missing symbol leaves the pointer null rather than failing, so callers test pointers
    // before use, as CombineInventoryLines does.
    fn = reinterpret_cast<F>(dlsym(handle, name));
}

void bindAll(void* handle, RadphysLibrary& lib);

}  // namespace

namespace {
const RadphysLibrary* activeLibrary = nullptr;
}  // namespace

void SetActiveLibrary(const RadphysLibrary* lib) { activeLibrary = lib; }
const RadphysLibrary* ActiveLibrary() { return activeLibrary; }

bool BindRadphys(RadphysLibrary& lib, const std::string& path, std::string& error) {
    // RTLD_NOW resolves every symbol at load, so an incompatible library fails here. RTLD_LOCAL
    // keeps its symbols out of later loads.
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* why = dlerror();
        error = why ? why : "cannot load " + path;
        return false;
    }
    // Resetting before binding drops every pointer of a library bound earlier. On a failed dlopen
    // the struct is left as it was.
    lib = RadphysLibrary{};
    lib.path = path;
    bindAll(handle, lib);
    return true;
}

bool LoadRadphys(RadphysLibrary& lib, std::string& error) {
    // The else branch adds at most six candidates, within these eight slots.
    std::string candidates[8];
    int n = 0;
    if (const char* env = std::getenv("RADPHYS_LIBRARY"); env && *env) {
        candidates[n++] = env;  // an explicit choice is the only one tried
    } else {
        std::string dir = executableDir();
        if (!dir.empty()) candidates[n++] = dir + "/libradphys.so";  // the build tree
#ifdef RADPHYS_INSTALLED_LIBRARY_FROM_BINDIR
        // An installed tree: bin/radphys finds lib/libradphys.so.1 without an
        // RPATH or LD_LIBRARY_PATH, wherever the tree was installed or moved.
        if (!dir.empty()) candidates[n++] = dir + "/" RADPHYS_INSTALLED_LIBRARY_FROM_BINDIR;
#endif
        std::string hostDir = hostLibraryDir();
        if (!hostDir.empty() && hostDir != dir) {
            candidates[n++] = hostDir + "/libradphys.so";
            candidates[n++] = hostDir + "/libradphys.so.1";
        }
        candidates[n++] = "libradphys.so";
        candidates[n++] = "libradphys.so.1";  // a runtime-only system install
    }
    void* handle = nullptr;
    for (int k = 0; k < n && !handle; ++k) {
        handle = dlopen(candidates[k].c_str(), RTLD_NOW | RTLD_LOCAL);
        if (handle) lib.path = candidates[k];
        else error = dlerror();
    }
    if (!handle) return false;
    bindAll(handle, lib);
    return true;
}

namespace {

void bindAll(void* handle, RadphysLibrary& lib) {
#define RADPHYS_EXPORT(result, name, params, symbol) bind(handle, lib.name, symbol);
#include "radphys_exports.inc"
#undef RADPHYS_EXPORT
}

}  // namespace
}  // namespace radphys::host
