// Where a Windows build puts its DLL entry point. On attach to a process the
// library only declines per-thread notifications (it keeps no per-thread
// state); detaching does nothing. All module state has its load-time value
// through static initialisation, so no initialising call is needed.
//
// On Linux the loader sends no thread notifications to shared objects, so
// there is nothing to decline and this file compiles to nothing.
#if defined(_WIN32)
#include <windows.h>

BOOL APIENTRY DllMain(HMODULE module, DWORD reason, LPVOID /*reserved*/) {
    if (reason == DLL_PROCESS_ATTACH) DisableThreadLibraryCalls(module);
    return TRUE;
}
#endif
