#!/usr/bin/env bash
# Builds and runs the benchmark (bench/):
#   scripts/bench.sh [--m32] [uianim_bench arguments]
# --m32 runs the native 32-bit x86 build (build/m32-bench, g++ -m32, against Debian's i386
# Google Benchmark and OpenCV) in place of the 64-bit one (build/release). The other
# arguments go to uianim_bench: --smoke, --sse2, --plain, --benchmark_filter=... .
# UIANIM_BENCH_CORE=N pins the run (not the build) to core N, e.g. UIANIM_BENCH_CORE=3.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

if [ "${1-}" = "--m32" ]; then
  shift
  build="$root/build/m32-bench"
  cmake -G Ninja -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/linux-i686.cmake" -DUIANIM_BUILD_TESTS=OFF \
    -DUIANIM_BUILD_TOOLS=OFF >/dev/null
else
  build="$root/build/release"
  cmake -G Ninja -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
fi
cmake --build "$build" --target uianim_bench >/dev/null

pin=()
if [ -n "${UIANIM_BENCH_CORE-}" ]; then pin=(taskset -c "$UIANIM_BENCH_CORE"); fi
exec "${pin[@]}" "$build/bench/uianim_bench" "$@"
