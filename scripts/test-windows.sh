#!/usr/bin/env bash
# The 32-bit Windows DLL, cross-built with mingw-w64 in a clean build/mingw and tested under
# Wine: the unit tests, the DLL's exports and imports, a host loading the DLL, and its frames
# compared with those of the native 64-bit library (built in build/frame-reference).
# Needs Debian's mingw-w64, wine, wine32 (i386), cmake, ninja-build and googletest.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build="$root/build/mingw"
jobs=$(nproc)

for tool in i686-w64-mingw32-g++-posix wine wineboot wineserver; do
  if ! command -v "$tool" >/dev/null; then
    echo "test-windows: $tool is missing (packages mingw-w64, wine, wine32)" >&2
    exit 1
  fi
done

# Wine keeps a server per prefix for a few seconds after the last program; end ours.
stop_wineserver() {
  if [ -d "$build/wineprefix" ]; then
    WINEPREFIX="$build/wineprefix" wineserver -k 2>/dev/null || true
  fi
}
stop_wineserver
trap stop_wineserver EXIT

rm -rf "$build"
native_frame_log=$("$root/scripts/native-frame-log.sh")

cmake -G Ninja -S "$root" -B "$build" \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-i686.cmake" -DCMAKE_BUILD_TYPE=Release \
  -DUIANIM_GTEST_FROM_SOURCE=ON -DUIANIM_BUILD_TOOLS=OFF -DUIANIM_BUILD_BENCH=OFF \
  -DUIANIM_NATIVE_FRAME_LOG="$native_frame_log"

status=0
cmake --build "$build" -j "$jobs" -- -k 0 || status=1
ctest --test-dir "$build" -j "$jobs" --output-on-failure || status=1
exit $status
