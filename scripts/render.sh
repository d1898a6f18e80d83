#!/usr/bin/env bash
# The main job: installs what is needed, builds the library and its tools, and renders every
# effect type in both directions from the built-in picture into a gallery page, with the
# playground page beside it (the library compiled to WebAssembly, playing live in the browser).
#   scripts/render.sh [output folder]     (default: out/gallery)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
"$root/scripts/install-deps.sh"
out=${1:-out/gallery}
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DUIANIM_BUILD_PLAYGROUND=ON >/dev/null
ninja -C build/release uianim-render
build/release/tools/render/uianim-render --gallery --out "$out"
