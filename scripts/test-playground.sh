#!/usr/bin/env bash
# The gallery's playground in headless Chromium: a native build with the playground's module
# (the library compiled to WebAssembly with Debian's emscripten, through emcmake), then the
# test that opens playground.html from file:// through chromedriver and compares the frames
# the page received with the native library's (tests/tools/check_playground.py). Needs
# emscripten, chromium and chromium-driver.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build="$root/build/playground"
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DUIANIM_BUILD_PLAYGROUND=ON \
  -DUIANIM_BUILD_BENCH=OFF >/dev/null
ninja -C "$build" uianim-render uianim-frame-checksums
ctest --test-dir "$build" --output-on-failure -R '^ToolsPlaygroundPlaysInChromium$'
