#!/usr/bin/env bash
# Cross-builds radphys.dll for Windows, with the C test host and the unit
# tests, into BUILD_DIR:
#   tools/build-windows.sh i686|x86_64 BUILD_DIR [extra cmake arguments]
# Installs the MinGW-w64 cross compiler and GoogleTest's sources (Debian
# packages) when they are missing.
set -euo pipefail
if (($# < 2)) || [[ $1 != i686 && $1 != x86_64 ]]; then
  echo "usage: $0 i686|x86_64 BUILD_DIR [cmake arguments]" >&2
  exit 2
fi
arch=$1 build=$2
shift 2
source_dir=$(cd "$(dirname "$0")/.." && pwd)

"$source_dir/tools/install-packages.sh" cmake make g++ "g++-mingw-w64-${arch//_/-}" googletest

cmake -S "$source_dir" -B "$build" \
  -DCMAKE_TOOLCHAIN_FILE="$source_dir/cmake/toolchains/mingw-w64-$arch.cmake" \
  -DCMAKE_BUILD_TYPE=Release -DRADPHYS_BUILD_BENCH=OFF "$@"
cmake --build "$build" -j2 --target radphys radphys_dll_host radphys_tests
echo "built $build/radphys.dll ($arch)"
