#!/usr/bin/env bash
# The native 32-bit x86 Linux build (g++ -m32), the whole unit-test suite and the benchmark's
# smoke run, from a clean build/m32. Needs Debian's g++-multilib, cmake, ninja-build,
# googletest (its sources), libbenchmark-dev:i386, libopencv-core-dev:i386 and
# libopencv-imgproc-dev:i386.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build="$root/build/m32"
jobs=$(nproc)

rm -rf "$build"
cmake -G Ninja -S "$root" -B "$build" \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/linux-i686.cmake" -DCMAKE_BUILD_TYPE=Release \
  -DUIANIM_GTEST_FROM_SOURCE=ON -DUIANIM_BUILD_TOOLS=OFF

# The 32-bit layout checks and SSE2 float arithmetic are switched on by this detection.
if ! grep -qx 'UIANIM_TARGET_X86_32:INTERNAL=1' "$build/CMakeCache.txt"; then
  echo "test-m32: the compiler does not target 32-bit x86" >&2
  exit 1
fi

status=0
cmake --build "$build" -j "$jobs" -- -k 0 || status=1
if [ ! -x "$build/bench/uianim_bench" ]; then
  echo "test-m32: the 32-bit benchmark was not built (its i386 libraries missing?)" >&2
  status=1
fi
ctest --test-dir "$build" -j "$jobs" --output-on-failure || status=1
exit $status
