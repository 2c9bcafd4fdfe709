#!/usr/bin/env bash
# CI of the Windows DLLs: installs the cross compilers and Wine (Debian
# packages), builds the 32- and 64-bit radphys.dll, checks both export
# tables, runs the C test host and the unit tests under wine64 against the
# 64-bit DLL, and the test host against the 32-bit DLL through qemu-i386.
#
# 32-bit Windows programs: the kernels of our CI machines have 32-bit
# emulation switched off, so the 32-bit Wine loader runs under qemu-i386
# (user-mode emulation), talking to a persistent 64-bit wineserver. The
# 32-bit half of wineboot cannot run that way, so the prefix's syswow64
# folder is filled by linking the 32-bit Windows DLLs of the wine32 package.
#
#   tools/ci-windows.sh [WORK_DIR]    (default: build-windows in the checkout)
set -euo pipefail
cd "$(dirname "$0")/.."
source_dir=$(pwd)
work=${1:-$source_dir/build-windows}
mkdir -p "$work"
work=$(cd "$work" && pwd)
start=$SECONDS
results=()
pass() { results+=("PASS  $1"); echo "=== PASS: $1"; }
trap 'echo "=== Windows: FAILED (see the step above)"' ERR

echo "=== Windows: installing the cross compilers, Wine and qemu-user"
APT_LOG="$work/apt.log" tools/install-packages.sh \
  cmake make g++ g++-mingw-w64-i686 g++-mingw-w64-x86-64 googletest qemu-user wine64 wine32:i386
echo "(packages ready after $((SECONDS - start)) s)"

for arch in x86_64 i686; do
  echo "=== Windows: building radphys.dll ($arch)"
  tools/build-windows.sh "$arch" "$work/$arch"
  echo "=== Windows: export check ($arch)"
  cmake -DDLL="$work/$arch/radphys.dll" -DOBJDUMP="$arch-w64-mingw32-objdump" \
        -P tests/windows/check_dll_exports.cmake
  pass "export table of the $arch radphys.dll: the 31 names, imports only KERNEL32 and msvcrt"
done
echo "(built after $((SECONDS - start)) s)"

# One Wine prefix for both halves; WINEDEBUG keeps Wine's own chatter out of
# the log.
export WINEPREFIX=$work/wineprefix WINEDEBUG=-all
wine_dir=/usr/lib/wine
wine32_windows=$(dpkg -L wine32:i386 libwine:i386 2>/dev/null | grep -m1 '/i386-windows$' || true)
[[ -n $wine32_windows ]] || wine32_windows=/usr/lib/i386-linux-gnu/wine/i386-windows
wineserver_pid=
stop_wineserver() {
  if [[ -n $wineserver_pid ]]; then
    kill "$wineserver_pid" 2>/dev/null || true
    wait "$wineserver_pid" 2>/dev/null || true
    wineserver_pid=
  fi
}
trap stop_wineserver EXIT

echo "=== Windows: preparing the Wine prefix"
rm -rf "$WINEPREFIX"
"$wine_dir/wine64" wineboot -i > "$work/wineboot.log" 2>&1 || true
"$wine_dir/wineserver64" -w  # wineboot's own server ends first
mkdir -p "$WINEPREFIX/drive_c/windows/syswow64"
ln -sf "$wine32_windows"/* "$WINEPREFIX/drive_c/windows/syswow64/"
# A persistent server kept in the foreground (so that $! is the server and
# can be stopped by its id), with its own output: a script that waited on a
# pipe the server holds open would never finish.
"$wine_dir/wineserver64" -f -p > "$work/wineserver.log" 2>&1 &
wineserver_pid=$!

echo "=== Windows: test host against the 64-bit DLL (wine64)"
(cd "$work/x86_64" && "$wine_dir/wine64" radphys_dll_host.exe radphys.dll)
pass "C test host, 64-bit radphys.dll under wine64"

echo "=== Windows: unit tests against the 64-bit build (wine64)"
(cd "$work/x86_64" && "$wine_dir/wine64" radphys_tests.exe --gtest_brief=1)
pass "unit tests, 64-bit build under wine64"

echo "=== Windows: test host against the 32-bit DLL (qemu-i386 + wine32)"
(cd "$work/i686" && WINELOADERNOEXEC=1 qemu-i386 "$wine_dir/wine" radphys_dll_host.exe radphys.dll)
pass "C test host, 32-bit radphys.dll under qemu-i386 + wine32 (__stdcall and __cdecl checked)"

stop_wineserver
echo "=== Windows: summary ($((SECONDS - start)) s)"
printf '%s\n' "${results[@]}"
