#!/usr/bin/env bash
# The 32-bit Windows DLL, cross-built with mingw-w64 in a clean build/mingw and tested under
# Wine: the unit tests, the DLL's exports and imports, a host loading the DLL, and its frames
# compared with those of the native 64-bit library (built in build/frame-reference). Then the
# SDK archive (scripts/package-windows.sh) and, on the files taken out of it
# (build/win-package), a host built in the Microsoft ABI and the layered-window demo under Xvfb.
# Needs Debian's mingw-w64, wine, wine32 (i386), cmake, ninja-build, googletest, llvm-14,
# lld-14, clang, zip, unzip, xvfb, xauth and imagemagick.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build="$root/build/mingw"
package_tests="$root/build/win-package"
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

rm -rf "$build" "$package_tests"
native_frame_log=$("$root/scripts/native-frame-log.sh")
native="$(dirname "$native_frame_log")"

cmake -G Ninja -S "$root" -B "$build" \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-i686.cmake" -DCMAKE_BUILD_TYPE=Release \
  -DUIANIM_GTEST_FROM_SOURCE=ON -DUIANIM_BUILD_TOOLS=ON -DUIANIM_BUILD_BENCH=OFF \
  -DUIANIM_NATIVE_FRAME_LOG="$native_frame_log"

status=0
cmake --build "$build" -j "$jobs" -- -k 0 || status=1
ctest --test-dir "$build" -j "$jobs" --output-on-failure || status=1

echo "the SDK archive, tested on the files taken out of it:"
if archive=$("$root/scripts/package-windows.sh" "$build"); then
  echo "$archive"
  cmake -G Ninja -S "$root/tests/windows/package" -B "$package_tests" \
    -DUIANIM_PACKAGE_ZIP="$archive" \
    -DUIANIM_NATIVE_CASE_RECORD="$native/uianim-native-case-record" \
    -DUIANIM_WINE_PREFIX="$build/wineprefix" >/dev/null &&
    cmake --build "$package_tests" &&
    ctest --test-dir "$package_tests" -j "$jobs" --output-on-failure || status=1
else
  status=1
fi
exit $status
