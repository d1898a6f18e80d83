#!/usr/bin/env bash
# The gallery's playground in headless browsers: a native build with the playground's module
# (the library compiled to WebAssembly with Debian's emscripten, cmake/wasm.cmake), then the
# test that opens playground.html from file:// in Chromium (through chromedriver) and in
# Firefox (through its Marionette protocol) and compares the frames the page received with the
# native library's (tests/tools/check_playground.py). Needs emscripten, chromium,
# chromium-driver and firefox-esr.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build="$root/build/playground"
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DUIANIM_BUILD_PLAYGROUND=ON \
  -DUIANIM_BUILD_BENCH=OFF >/dev/null
ninja -C "$build" uianim-render uianim-frame-checksums
ctest --test-dir "$build" --output-on-failure -R '^ToolsPlaygroundPlaysInBrowsers$'
