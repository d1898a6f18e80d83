#!/usr/bin/env bash
# The Windows DLLs, cross-built with mingw-w64 in clean build folders and tested under Wine:
# the 32-bit DLL in build/mingw (Wine's 32-bit loader), the 64-bit DLL in build/mingw64 (its
# 64-bit loader). For each: the unit tests, the DLL's exports, imports and instructions, a host
# loading the DLL, a host linked with its import library, and its frames compared with those of
# the native 64-bit library (built in build/frame-reference). Then the SDK archive of both
# (scripts/package-windows.sh), made twice to the same bytes, and, on the files taken out of it
# (build/win-package), for x86 and x64: the DLL, a host built in the Microsoft ABI, a CMake host
# project built with the archive's package, and the layered-window demo (under Xvfb).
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

# Both builds make their demo too: it goes into the archive.
echo "the 32-bit DLL:"
build_and_test "$build" mingw-i686.cmake -DUIANIM_BUILD_TOOLS=ON
echo "the 64-bit DLL:"
build_and_test "$build64" mingw-x86_64.cmake -DUIANIM_BUILD_TOOLS=ON

echo "the SDK archive, tested on the files taken out of it:"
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
else
  status=1
fi
exit $status
