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
# The archive of both architectures: the 32-bit DLL and demo from build/mingw, the 64-bit ones
# from build/mingw64, configured here (without its tests) when nothing has made it yet, and
# given its demo when it was configured without the tools. On the files taken out of it
# (build/win-package), for x86 and for x64: the DLL, a host built in the Microsoft ABI, a CMake
# host project built with the archive's package, and the demo (under Xvfb for x86).
build64="$root/build/mingw64"
if [ ! -f "$build64/CMakeCache.txt" ]; then
  cmake -G Ninja -S "$root" -B "$build64" \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-x86_64.cmake" -DCMAKE_BUILD_TYPE=Release \
    -DUIANIM_BUILD_TESTS=OFF -DUIANIM_BUILD_TOOLS=ON -DUIANIM_BUILD_BENCH=OFF >/dev/null
elif grep -q '^UIANIM_BUILD_TOOLS:BOOL=OFF$' "$build64/CMakeCache.txt"; then
  cmake -DUIANIM_BUILD_TOOLS=ON "$build64" >/dev/null
fi
if archive=$("$root/scripts/package-windows.sh" "$build" "$build64"); then
  echo "$archive"
  # Packaging the same builds again gives the same bytes.
  again=$("$root/scripts/package-windows.sh" --out "$package_tests/again" "$build" "$build64") &&
    cmp "$archive" "$again" && echo "packaged twice: the same bytes" || status=1
  cmake -G Ninja -S "$root/tests/windows/package" -B "$package_tests" \
    -DUIANIM_PACKAGE_ZIP="$archive" \
    -DUIANIM_NATIVE_CASE_RECORD="$native/uianim-native-case-record" \
    -DUIANIM_WINE_PREFIX_WIN32="$build/wineprefix" \
    -DUIANIM_WINE_PREFIX_WIN64="$build64/wineprefix" >/dev/null &&
    cmake --build "$package_tests" &&
    ctest --test-dir "$package_tests" -j "$jobs" --output-on-failure || status=1
  if [ -d "$build64/wineprefix" ]; then
    WINEPREFIX="$build64/wineprefix" wineserver -k 2>/dev/null || true
  fi
else
  status=1
fi
exit $status
