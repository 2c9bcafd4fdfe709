# Cross-compiles radphys for 32-bit Windows with Debian's MinGW-w64 tools
# (g++-mingw-w64-i686). The DLL's floating point uses SSE2, as on x86-64:
# x87 code keeps intermediates in 80 bits and changes the last digits of the
# decay results, while SSE2 gives the Linux results bit for bit.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86)
set(RADPHYS_MINGW_TRIPLET i686-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64-common.cmake)
set(CMAKE_C_FLAGS_INIT "-msse2 -mfpmath=sse")
set(CMAKE_CXX_FLAGS_INIT "-msse2 -mfpmath=sse")
