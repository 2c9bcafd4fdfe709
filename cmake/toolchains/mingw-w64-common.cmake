# Shared part of the MinGW-w64 toolchain files: the compilers and binutils of
# the triplet set by the including file, and a search that finds the target's
# libraries and headers only under the cross sysroot.
# The compilers of the POSIX thread model: GoogleTest needs std::mutex, which
# the win32 thread model of Debian's GCC lacks; -static links its small
# threading runtime into the binaries, so the DLL imports nothing more.
set(CMAKE_C_COMPILER ${RADPHYS_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${RADPHYS_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${RADPHYS_MINGW_TRIPLET}-windres)
set(CMAKE_AR ${RADPHYS_MINGW_TRIPLET}-ar CACHE FILEPATH "")
set(CMAKE_RANLIB ${RADPHYS_MINGW_TRIPLET}-ranlib CACHE FILEPATH "")
set(CMAKE_OBJDUMP ${RADPHYS_MINGW_TRIPLET}-objdump CACHE FILEPATH "")
set(CMAKE_DLLTOOL ${RADPHYS_MINGW_TRIPLET}-dlltool CACHE FILEPATH "")
set(CMAKE_FIND_ROOT_PATH /usr/${RADPHYS_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
