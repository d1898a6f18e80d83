#!/usr/bin/env bash
# Runs every test on a fresh Debian machine: installs what is needed, then builds and tests
#   1. the optimised native build (unit tests, export check, tools end to end, benchmark smoke),
#      installed into a folder and packaged as .deb files (a hardened build of the library and
#      tools), both serving an outside host,
#      and the gallery's playground (the library compiled to WebAssembly) in headless Chromium
#      and Firefox,
#   2. the same unit tests under AddressSanitizer and UndefinedBehaviorSanitizer (and, on a
#      processor without AVX-512, in a build whose AVX-512 kernels are AVX2 code of that width),
#   3. the native 32-bit build (layout checks and unit tests),
#   4. the arm64 build under qemu (unit tests, frames against the native library), and the
#      arm64 .deb packages, checked by an arm64 host built against them; the WebAssembly build
#      under Node (unit tests, frames against the native library),
#   5. the 32-bit and 64-bit Windows DLLs under Wine, then the Windows SDK archive of both and,
#      on the files taken out of it, for each architecture a Microsoft-ABI host, a CMake host
#      project and the layered-window demo under Xvfb,
#   6. a bounded fuzzing run and a valgrind memcheck run over every type,
# and checks the formatting of the sources.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
"$root/scripts/install-deps.sh"
jobs=$(nproc)

section() { printf '\n==== %s ====\n' "$*"; }
# CTest's list of passing tests is long; keep failures, their output and the summary.
passing_lines='^ +Start +[0-9]+: |^ *[0-9]+/[0-9]+ Test +#[0-9]+: .* Passed +[0-9.]+ sec$'
quiet_ctest() {
  ctest "$@" 2>&1 | grep -vE "$passing_lines"
}

section "optimised build"
# With the gallery's playground, whose test (headless Chromium and Firefox) runs among the others.
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DUIANIM_BUILD_PLAYGROUND=ON \
  >/dev/null
ninja -C build/release
if ! ctest --test-dir build/release -N -R '^ToolsPlaygroundPlaysInBrowsers$' | grep -q 'Total Tests: 1'; then
  echo "test.sh: the playground's module was not built (is emscripten installed?)" >&2
  exit 1
fi
quiet_ctest --test-dir build/release --output-on-failure -j "$jobs"

section "install, Debian packages and an outside host"
rm -rf build/install-check
cmake --install build/release --prefix build/install-check/prefix >/dev/null
sh tests/consumer/check_consumer.sh build/install-check/prefix build/install-check/consumer
scripts/package-deb.sh
sh tests/consumer/check_packages.sh dist build/release build/install-check/packages

section "AddressSanitizer + UndefinedBehaviorSanitizer"
cmake -S . -B build/asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DUIANIM_SANITIZE=ON \
  -DUIANIM_BUILD_TOOLS=OFF -DUIANIM_BUILD_BENCH=OFF >/dev/null
ninja -C build/asan
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
  quiet_ctest --test-dir build/asan --output-on-failure -j "$jobs"

# A processor without AVX-512 never runs the AVX-512 level of the kernels written once; their
# 16-lane logic is proven all the same, built with AVX2 instructions at that width.
if grep -qw avx2 /proc/cpuinfo && ! grep -qw avx512bw /proc/cpuinfo; then
  section "the AVX-512 kernels' width in AVX2 code (this processor has no AVX-512)"
  cmake -S . -B build/wide-lanes -G Ninja -DCMAKE_BUILD_TYPE=Release -DUIANIM_WIDE_LANES_ON_AVX2=ON \
    -DUIANIM_BUILD_TOOLS=OFF -DUIANIM_BUILD_BENCH=OFF >/dev/null
  ninja -C build/wide-lanes
  quiet_ctest --test-dir build/wide-lanes --output-on-failure -j "$jobs"
fi

if [ -x scripts/test-m32.sh ]; then
  section "32-bit native build"
  scripts/test-m32.sh 2>&1 | grep -vE "$passing_lines"
fi

if [ -x scripts/test-arm64.sh ]; then
  section "arm64 build under qemu, arm64 Debian packages"
  scripts/test-arm64.sh 2>&1 | grep -vE "$passing_lines"
  scripts/package-deb.sh --arch arm64
  sh tests/consumer/check_packages.sh dist build/release build/install-check/packages-arm64 arm64
fi

if [ -x scripts/test-wasm.sh ]; then
  section "WebAssembly under Node"
  scripts/test-wasm.sh 2>&1 | grep -vE "$passing_lines"
fi

if [ -x scripts/test-windows.sh ]; then
  section "32-bit and 64-bit Windows DLLs under Wine, the SDK archive"
  scripts/test-windows.sh 2>&1 | grep -vE "$passing_lines"
fi

section "fuzzing (libFuzzer, about a minute)"
CC=clang CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DUIANIM_SANITIZE=ON -DUIANIM_BUILD_FUZZER=ON -DUIANIM_BUILD_TESTS=OFF -DUIANIM_BUILD_TOOLS=OFF \
  -DUIANIM_BUILD_BENCH=OFF >/dev/null
ninja -C build/fuzz uianim_fuzz
corpus=$(mktemp -d)
trap 'rm -rf "$corpus"' EXIT
build/fuzz/tests/fuzz/uianim_fuzz -max_total_time="${UIANIM_FUZZ_SECONDS:-60}" -timeout=30 \
  -print_final_stats=1 "$corpus" tests/fuzz/corpus

section "valgrind memcheck over every type"
valgrind --quiet --error-exitcode=1 --leak-check=full --errors-for-leak-kinds=definite \
  --suppressions=tests/valgrind.supp \
  build/release/tests/uianim_tests --gtest_filter='AllTypes/EffectContract*' --gtest_brief=1

section "formatting"
git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run --Werror
echo "all tests passed"
