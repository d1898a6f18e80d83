#!/usr/bin/env bash
# Builds the Windows SDK archive dist/UIAnimation-<version>-windows.zip from the two mingw
# builds, 32-bit (x86) and 64-bit (x64):
#   UIAnimation-<version>-windows/
#     include/UIAnimation.h              the public header (one for both architectures)
#     bin/x86/, bin/x64/                 UIAnimation.dll (stripped, with its version resource)
#                                        and the layered-window demo uianim-demo.exe
#     lib/x86/, lib/x64/                 UIAnimation.lib (import library for the Microsoft
#                                        toolchain: link, lld-link, clang-cl) and
#                                        libUIAnimation.dll.a (import library for mingw-w64)
#     cmake/UIAnimationConfig.cmake      find_package(UIAnimation 1 CONFIG), either architecture
#     cmake/UIAnimationConfigVersion.cmake
#     README.md                          for Windows hosts
#     LICENSE
#
#   scripts/package-windows.sh [--out DIR] [X86_BUILD X64_BUILD]
# X86_BUILD is a build folder of this source tree configured with cmake/mingw-i686.cmake,
# X64_BUILD one configured with cmake/mingw-x86_64.cmake, both with the tools (the demo); what
# they lack is built. Without them, build/package-windows-x86 and build/package-windows-x64
# are used, and configured here when they are new. A folder configured for anything else is
# refused. The archive goes to DIR (default dist/); its path is printed.
# Needs Debian's mingw-w64, llvm-14 (llvm-dlltool), cmake, ninja-build and zip.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
out=$root/dist
if [ "${1-}" = --out ]; then
  [ $# -ge 2 ] || { echo "package-windows: --out needs a folder" >&2; exit 2; }
  out=$2
  shift 2
fi
case $# in
  0) builds=("$root/build/package-windows-x86" "$root/build/package-windows-x64") ;;
  2) builds=("$1" "$2") ;;
  *)
    echo "usage: package-windows.sh [--out DIR] [X86_BUILD X64_BUILD]" >&2
    exit 2
    ;;
esac
arches=(x86 x64)
toolchains=(mingw-i686.cmake mingw-x86_64.cmake)

fail() {
  echo "package-windows: $*" >&2
  exit 1
}

cache_value() {  # cache_value BUILD NAME
  sed -n "s/^$2:[A-Z]*=//p" "$1/CMakeCache.txt"
}

# Makes sure BUILD is this tree's mingw build for ARCH (configuring a new folder), then builds
# what the archive takes from it.
prepare() {
  local build=$1 arch=$2 toolchain=$3
  if [ ! -f "$build/CMakeCache.txt" ]; then
    cmake -G Ninja -S "$root" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/$toolchain" \
      -DCMAKE_BUILD_TYPE=Release -DUIANIM_BUILD_TESTS=OFF -DUIANIM_BUILD_BENCH=OFF \
      -DUIANIM_BUILD_TOOLS=ON >/dev/null
  fi
  # Another script's folder (a native build, the other architecture, another worktree) would
  # put the wrong DLL in the archive, or fail later on a missing target: say so now.
  local source used x86_32 wanted
  source=$(cache_value "$build" CMAKE_HOME_DIRECTORY)
  [ "$source" -ef "$root" ] ||
    fail "$build is a build of ${source:-something else}, not of $root"
  used=$(cache_value "$build" CMAKE_TOOLCHAIN_FILE)
  x86_32=$(cache_value "$build" UIANIM_TARGET_X86_32)
  [ "$arch" = x86 ] && wanted=1 || wanted=
  if [ "$(basename "${used:-none}")" != "$toolchain" ] || [ "$x86_32" != "$wanted" ]; then
    fail "$build is configured for ${used:-this machine (no toolchain file)}, not for" \
      "the $arch DLL (cmake/$toolchain); give a folder of its own or remove this one"
  fi
  [ "$(cache_value "$build" UIANIM_BUILD_TOOLS)" = ON ] ||
    fail "$build is configured without the tools (UIANIM_BUILD_TOOLS=OFF), so without the demo"
  cmake --build "$build" --target uianimation uianimation_msvc_import_library uianim-demo \
    >/dev/null || fail "the $arch build in $build failed"
}

for i in 0 1; do
  prepare "${builds[$i]}" "${arches[$i]}" "${toolchains[$i]}"
done
version=$(cache_value "${builds[0]}" CMAKE_PROJECT_VERSION)
[ -n "$version" ] && [ "$(cache_value "${builds[1]}" CMAKE_PROJECT_VERSION)" = "$version" ] ||
  fail "the two builds are not of one version"

name=UIAnimation-$version-windows
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
top=$stage/$name
# The same sources give the same archive: every entry dated by the last commit, and the PE
# headers too (strip stamps them with SOURCE_DATE_EPOCH, otherwise with the time of stripping).
stamp=$(git -C "$root" log -1 --format=%ct 2>/dev/null || date +%s)
for i in 0 1; do
  build=${builds[$i]} arch=${arches[$i]}
  strip=$(cache_value "$build" CMAKE_STRIP)
  [ -x "$strip" ] || fail "$build names no strip tool"
  mkdir -p "$top/bin/$arch" "$top/lib/$arch"
  for file in UIAnimation.dll uianim-demo.exe; do
    SOURCE_DATE_EPOCH=$stamp "$strip" --strip-all -o "$top/bin/$arch/$file" "$build/$file"
  done
  cp "$build/UIAnimation.lib" "$build/libUIAnimation.dll.a" "$top/lib/$arch/"
done
mkdir -p "$top/include" "$top/cmake"
cp "$root/include/UIAnimation.h" "$top/include/"
cp "$root/packaging/windows/UIAnimationConfig.cmake" "$top/cmake/"
sed -e "s/@UIANIM_VERSION@/$version/g" -e "s/@UIANIM_VERSION_MAJOR@/${version%%.*}/g" \
  "$root/packaging/windows/UIAnimationConfigVersion.cmake.in" \
  >"$top/cmake/UIAnimationConfigVersion.cmake"
cp "$root/packaging/windows/README.md" "$top/README.md"
cp "$root/LICENSE" "$top/LICENSE"

# Entries in a fixed order, without the extra Unix attributes.
find "$top" -exec touch -h -d "@$stamp" {} +
mkdir -p "$out"
archive=$(cd "$out" && pwd)/$name.zip
rm -f "$archive"
(cd "$stage" && find "$name" | LC_ALL=C sort | TZ=UTC zip -q -X -D "$archive" -@)
echo "$archive"
