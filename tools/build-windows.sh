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

packages=(cmake make g++ "g++-mingw-w64-${arch//_/-}" googletest)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  as_root=()
  [[ $(id -u) -eq 0 ]] || as_root=(sudo)
  echo "installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  "${as_root[@]}" apt-get update -qq
  "${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

cmake -S "$source_dir" -B "$build" \
  -DCMAKE_TOOLCHAIN_FILE="$source_dir/cmake/toolchains/mingw-w64-$arch.cmake" \
  -DCMAKE_BUILD_TYPE=Release -DRADPHYS_BUILD_BENCH=OFF "$@"
cmake --build "$build" -j2 --target radphys radphys_dll_host radphys_tests
echo "built $build/radphys.dll ($arch)"
