#!/usr/bin/env bash
# The arm64 Linux build, cross-compiled with Debian's g++-aarch64-linux-gnu in a clean
# build/arm64 (cmake/linux-aarch64.cmake): the library, its unit tests and the frame timer's
# smoke run, all run by ctest under qemu-user-static; the export, SONAME and libm checks with
# the cross nm and objdump, and that of the NEON objects (their names, no fused multiply-add);
# and its frames compared with those of the native 64-bit library (built in
# build/frame-reference). The vector kernels run as NEON code here, and the unit
# tests compare them with the plain paths and the lane layer's NEON operations with their
# lane-by-lane definitions (speed under emulation means nothing, and is not measured).
# Needs Debian's g++-aarch64-linux-gnu, qemu-user-static, cmake, ninja-build and googletest
# (its sources).
#
# The whole suite runs: under qemu it takes about 4.5 minutes of two cores (the build about
# 1.5 more). On a slower machine UIANIM_ARM64_GTEST_FILTER can leave out the longest sweeps that
# compare the fast paths with the plain code (which loses the NEON kernels' identity tests):
#   UIANIM_ARM64_GTEST_FILTER='-*.FastPaths*:WarpClass/*.FastFrames*' scripts/test-arm64.sh
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build="$root/build/arm64"
jobs=$(nproc)

rm -rf "$build"
native_frame_log=$("$root/scripts/native-frame-log.sh")
cmake -G Ninja -S "$root" -B "$build" \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/linux-aarch64.cmake" -DCMAKE_BUILD_TYPE=Release \
  -DUIANIM_GTEST_FROM_SOURCE=ON -DUIANIM_BUILD_TOOLS=OFF -DUIANIM_BUILD_BENCH=OFF \
  -DUIANIM_NATIVE_FRAME_LOG="$native_frame_log" \
  -DUIANIM_GTEST_FILTER="${UIANIM_ARM64_GTEST_FILTER-}"

status=0
cmake --build "$build" -j "$jobs" -- -k 0 || status=1
# What was built is arm64 code, not the build machine's.
if ! aarch64-linux-gnu-readelf -h "$build/libuianimation.so" 2>/dev/null | grep -q 'Machine: *AArch64'; then
  echo "test-arm64: build/arm64/libuianimation.so is not an arm64 library" >&2
  exit 1
fi
ctest --test-dir "$build" -j "$jobs" --output-on-failure || status=1
exit $status
