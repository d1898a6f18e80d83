#!/usr/bin/env bash
# The Windows DLLs, cross-built with mingw-w64 in clean build folders and tested under Wine:
# the 32-bit DLL in build/mingw (Wine's 32-bit loader), the 64-bit DLL in build/mingw64 (its
# 64-bit loader). For each: the unit tests, the DLL's exports, imports and instructions, a host
# loading the DLL, a host linked with its import library, and its frames compared with those of
# the native 64-bit library (built in build/frame-reference). Then, from the 32-bit build, the
# SDK archive (scripts/package-windows.sh) and, on the files taken out of it
# (build/win-package), a host built in the Microsoft ABI and the layered-window demo under Xvfb.
# Needs Debian's mingw-w64, wine, wine32 (i386), wine64, cmake, ninja-build, googletest,
# llvm-14, lld-14, clang, zip, unzip, xvfb, xauth and imagemagick.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build="$root/build/mingw"
build64="$root/build/mingw64"
package_tests="$root/build/win-package"
jobs=$(nproc)

for tool in i686-w64-mingw32-g++-posix x86_64-w64-mingw32-g++-posix wine wineboot wineserver; do
  if ! command -v "$tool" >/dev/null; then
    echo "test-windows: $tool is missing (packages mingw-w64, wine, wine32, wine64)" >&2
    exit 1
  fi
done

# Wine keeps a server per prefix for a few seconds after the last program; end ours.
stop_wineservers() {
  for prefix in "$build/wineprefix" "$build64/wineprefix"; do
    if [ -d "$prefix" ]; then
      WINEPREFIX="$prefix" wineserver -k 2>/dev/null || true
    fi
  done
}
stop_wineservers
trap stop_wineservers EXIT

rm -rf "$build" "$build64" "$package_tests"
native_frame_log=$("$root/scripts/native-frame-log.sh")
native="$(dirname "$native_frame_log")"

status=0
# build_and_test FOLDER TOOLCHAIN [CMAKE-OPTION...]
build_and_test() {
  local folder=$1 toolchain=$2
  shift 2
  cmake -G Ninja -S "$root" -B "$folder" \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/$toolchain" -DCMAKE_BUILD_TYPE=Release \
    -DUIANIM_GTEST_FROM_SOURCE=ON -DUIANIM_BUILD_BENCH=OFF \
    -DUIANIM_NATIVE_FRAME_LOG="$native_frame_log" "$@"
  cmake --build "$folder" -j "$jobs" -- -k 0 || status=1
  ctest --test-dir "$folder" -j "$jobs" --output-on-failure || status=1
}

echo "the 32-bit DLL:"
build_and_test "$build" mingw-i686.cmake -DUIANIM_BUILD_TOOLS=ON
# The tools (the demo) go into the SDK archive, which only the 32-bit build makes.
echo "the 64-bit DLL:"
build_and_test "$build64" mingw-x86_64.cmake -DUIANIM_BUILD_TOOLS=OFF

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
