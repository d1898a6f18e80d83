#!/usr/bin/env bash
# Builds (or brings up to date) the native 64-bit library and the program that writes its frame
# record, in build/frame-reference, and prints the program's path. The 32-bit and Windows test
# scripts compare their builds' frames with this record.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build="$root/build/frame-reference"
jobs=$(nproc)

cmake -G Ninja -S "$root/tests/windows/native" -B "$build" -DCMAKE_BUILD_TYPE=Release >&2
cmake --build "$build" -j "$jobs" >&2
echo "$build/uianim-native-frame-log"
