#!/usr/bin/env bash
# The WebAssembly build (wasm32, Debian's emscripten, cmake/wasm.cmake) in a clean build/wasm:
# the library on its plain paths (no vector level exists there), its unit tests and the frame
# timer's smoke run, all run by ctest under Node; and its frames compared with those of the
# native 64-bit library (built in build/frame-reference). The test of managers on several
# threads is left out, as the module has no threads (tests/CMakeLists.txt). The archives are
# checked to take no function of the C library's mathematics but sqrt; the shared library's
# export and SONAME checks have no counterpart there. Needs Debian's emscripten, nodejs, cmake,
# ninja-build and googletest (its sources).
#
# The whole suite runs, in eight shards of the unit tests (see tests/CMakeLists.txt): about 2.5
# minutes of two cores, the build included, of which the tests take 25 seconds.
# UIANIM_WASM_GTEST_FILTER can narrow the unit tests, as UIANIM_ARM64_GTEST_FILTER does for
# scripts/test-arm64.sh.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build="$root/build/wasm"
jobs=$(nproc)

rm -rf "$build"
native_frame_log=$("$root/scripts/native-frame-log.sh")
cmake -G Ninja -S "$root" -B "$build" \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/wasm.cmake" -DCMAKE_BUILD_TYPE=Release \
  -DUIANIM_GTEST_FROM_SOURCE=ON -DUIANIM_NATIVE_FRAME_LOG="$native_frame_log" \
  -DUIANIM_GTEST_FILTER="${UIANIM_WASM_GTEST_FILTER-}"

status=0
cmake --build "$build" -j "$jobs" -- -k 0 || status=1
# What was built is a WebAssembly module, not the build machine's code.
magic=$(head -c 4 "$build/tests/uianim_tests.wasm" 2>/dev/null | od -An -tx1 | tr -d ' \n')
if [ "$magic" != 0061736d ]; then
  echo "test-wasm: build/wasm/tests/uianim_tests.wasm is not a WebAssembly module" >&2
  exit 1
fi
ctest --test-dir "$build" -j "$jobs" --output-on-failure || status=1
exit $status
