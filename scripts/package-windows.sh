#!/usr/bin/env bash
# Builds the Windows SDK archive dist/UIAnimation-<version>-win32.zip from a mingw build:
#   UIAnimation-<version>-win32/
#     include/UIAnimation.h      the public header
#     bin/UIAnimation.dll        the library, stripped, with its version resource
#     bin/uianim-demo.exe        the layered-window demo
#     lib/UIAnimation.lib        import library for the Microsoft toolchain (link, lld-link)
#     lib/libUIAnimation.dll.a   import library for mingw-w64
#     README.md                  for Windows hosts
#     LICENSE
#
#   scripts/package-windows.sh [MINGW_BUILD]
# MINGW_BUILD is a build folder configured with cmake/mingw-i686.cmake (scripts/test-windows.sh
# passes its own); without one, build/package is configured here. Prints the archive's path.
# Needs Debian's mingw-w64, llvm-14 (llvm-dlltool), cmake, ninja-build and zip.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-$root/build/package}

if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -G Ninja -S "$root" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-i686.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DUIANIM_BUILD_TESTS=OFF -DUIANIM_BUILD_BENCH=OFF \
    -DUIANIM_BUILD_TOOLS=ON >/dev/null
fi
cmake --build "$build" --target uianimation uianimation_msvc_import_library uianim-demo >/dev/null

cache_value() {
  sed -n "s/^$1:[A-Z]*=//p" "$build/CMakeCache.txt"
}
version=$(cache_value CMAKE_PROJECT_VERSION)
strip=$(cache_value CMAKE_STRIP)
[ -n "$version" ] && [ -x "$strip" ] || {
  echo "package-windows: $build is not a mingw build of the project" >&2
  exit 1
}

name=UIAnimation-$version-win32
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
top=$stage/$name
mkdir -p "$top/include" "$top/bin" "$top/lib"
cp "$root/include/UIAnimation.h" "$top/include/"
# The same sources give the same archive: every entry dated by the last commit, and the PE
# headers too (strip stamps them with SOURCE_DATE_EPOCH, otherwise with the time of stripping).
stamp=$(git -C "$root" log -1 --format=%ct 2>/dev/null || date +%s)
SOURCE_DATE_EPOCH=$stamp "$strip" --strip-all -o "$top/bin/UIAnimation.dll" "$build/UIAnimation.dll"
SOURCE_DATE_EPOCH=$stamp "$strip" --strip-all -o "$top/bin/uianim-demo.exe" "$build/uianim-demo.exe"
cp "$build/UIAnimation.lib" "$build/libUIAnimation.dll.a" "$top/lib/"
cp "$root/packaging/windows/README.md" "$top/README.md"
cp "$root/LICENSE" "$top/LICENSE"

# Entries in a fixed order, without the extra Unix attributes.
find "$top" -exec touch -h -d "@$stamp" {} +
mkdir -p "$root/dist"
archive=$root/dist/$name.zip
rm -f "$archive"
(cd "$stage" && find "$name" | LC_ALL=C sort | TZ=UTC zip -q -X -D "$archive" -@)
echo "$archive"
