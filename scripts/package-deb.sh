#!/usr/bin/env bash
# Builds the Debian packages libuianimation1, libuianimation-dev and uianimation-tools into
# dist/, for the build machine's architecture or, cross-compiled, for arm64. The library and
# the tools are compiled with Debian's hardening flags as dpkg-buildflags gives them for that
# architecture (hardening=+all: stack protector, fortify, -z relro -z now), on top of the
# project's own optimisation and exactness flags; hardening-check must accept what is
# packaged, and lintian every package, without an error or a warning.
#   scripts/package-deb.sh [--arch amd64|arm64] [BUILD_FOLDER]
# The default architecture is the build machine's, the default folder build/package-deb-ARCH;
# a folder configured for another target (another architecture, the Windows archive's) is
# refused.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

usage() {
  echo "usage: scripts/package-deb.sh [--arch amd64|arm64] [BUILD_FOLDER]" >&2
  exit 2
}
native=$(dpkg --print-architecture)
arch=$native
build=""
while [ $# -gt 0 ]; do
  case $1 in
    --arch) [ $# -ge 2 ] || usage; arch=$2; shift 2 ;;
    --arch=*) arch=${1#--arch=}; shift ;;
    -h | --help) usage ;;
    -*) usage ;;
    *) [ -z "$build" ] || usage; build=$1; shift ;;
  esac
done

# The toolchain file of each architecture this project cross-builds; none for the machine's own.
toolchain=""
if [ "$arch" != "$native" ]; then
  case $arch in
    arm64) toolchain=$root/cmake/linux-aarch64.cmake ;;
    *)
      echo "package-deb: no cross build for the architecture '$arch' (amd64 or arm64)" >&2
      exit 2
      ;;
  esac
fi
triplet=$(dpkg-architecture -a"$arch" -qDEB_HOST_MULTIARCH 2>/dev/null)

build=${build:-$root/build/package-deb-$arch}
mkdir -p "$build"
build=$(cd "$build" && pwd)
cd "$root"
# A folder already configured keeps its toolchain: reusing one made for another target would
# package that target's build under this architecture's name.
if [ -f "$build/CMakeCache.txt" ]; then
  configured=$(sed -n 's/^CMAKE_TOOLCHAIN_FILE:[A-Z]*=//p' "$build/CMakeCache.txt")
  if [ "$configured" != "$toolchain" ]; then
    echo "package-deb: $build is configured for another target" \
      "(toolchain file '${configured:-none}', $arch needs '${toolchain:-none}');" \
      "give another folder or remove this one" >&2
    exit 1
  fi
fi

# dpkg's flags and tools for the packages' architecture (DEB_HOST_ARCH), with the compiler of
# that architecture named so that dpkg-architecture finds the two agree.
for_host() {
  CC=$triplet-gcc dpkg-architecture -a"$arch" -c "$@"
}
eval "$(for_host env DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --export=sh)"
# CMake reads no CPPFLAGS: the preprocessor's flags (fortify) join the compilers' as Debian's
# CMake builds pass them. The build type stays Release, so -O3 follows dpkg's -O2. The library
# folder is the multiarch one, as debhelper gives it: CMake finds it for native builds only.
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
  -DCMAKE_INSTALL_LIBDIR="lib/$triplet" \
  ${toolchain:+-DCMAKE_TOOLCHAIN_FILE="$toolchain"} \
  -DUIANIM_BUILD_TESTS=OFF -DUIANIM_BUILD_BENCH=OFF \
  -DCMAKE_C_FLAGS="$CFLAGS $CPPFLAGS" -DCMAKE_CXX_FLAGS="$CXXFLAGS $CPPFLAGS" \
  -DCMAKE_EXE_LINKER_FLAGS="$LDFLAGS" -DCMAKE_SHARED_LINKER_FLAGS="$LDFLAGS" >/dev/null
ninja -C "$build"

# Every compile gets dpkg's flags whole and keeps the exact arithmetic: no contraction into
# fused multiply-adds (the last -ffp-contract is off), no fast-math.
commands=$(grep '"command":' "$build/compile_commands.json")
[ -n "$commands" ] || { echo "package-deb: no compile commands" >&2; exit 1; }
bad=$(echo "$commands" | awk -v dpkg=" $CXXFLAGS $CPPFLAGS " '{
  contract = ""
  for (i = 1; i <= NF; ++i) if ($i ~ /^-ffp-contract=/) contract = $i
  if (contract != "-ffp-contract=off" || / -ffast-math| -Ofast| -funsafe-math-optimizations/ ||
      index($0, dpkg) == 0) print
}')
if [ -n "$bad" ]; then
  echo "package-deb: a compile lost the exactness or hardening flags:" >&2
  echo "$bad" >&2
  exit 1
fi

# dpkg-shlibdeps, which CPack runs, looks up the libraries of the packages' architecture.
rm -rf "$build/cpack"
(cd "$build" && for_host cpack -G DEB -B "$build/cpack" >"$build/cpack.log" 2>&1) || {
  cat "$build/cpack.log" >&2
  exit 1
}
debs=("$build"/cpack/*_"$arch".deb)
if [ ${#debs[@]} -ne 3 ] || [ ! -f "${debs[0]}" ]; then
  echo "package-deb: cpack made no three packages for $arch: $(ls "$build/cpack")" >&2
  exit 1
fi
mkdir -p dist
rm -f dist/libuianimation*_*_"$arch".deb dist/uianimation-tools_*_"$arch".deb
mv "${debs[@]}" dist/

# What is packaged, hardened. Two of hardening-check's checks cannot pass here and are left
# out: control-flow protection, because Debian 12's own start files (crti.o, crtn.o) carry no
# CET property, so no program or library linked on it has one (Debian's own packages fail the
# same check); and, for the library alone, fortified functions: its only calls that fortify
# could guard are memcpy, memmove and memset into buffers sized at run time, which
# fortify cannot check (hardening-check's manual names this false alarm). That every compile
# had dpkg's -D_FORTIFY_SOURCE is checked above. hardening-check reads the headers and
# symbols of any architecture's ELF files (readelf); it disassembles with objdump, which for
# the arm64 files must be the cross one.
contents=$build/contents
rm -rf "$contents" && mkdir -p "$contents"
for deb in dist/libuianimation*_*_"$arch".deb dist/uianimation-tools_*_"$arch".deb; do
  dpkg-deb -x "$deb" "$contents"
done
tools=$build/target-tools
rm -rf "$tools" && mkdir -p "$tools"
if [ -n "$toolchain" ]; then
  ln -s "$(command -v "$triplet-objdump")" "$tools/objdump"
fi
PATH=$tools:$PATH hardening-check --nocfprotection --nofortify \
  "$contents"/usr/lib/"$triplet"/libuianimation.so.*.*.*
PATH=$tools:$PATH hardening-check --nocfprotection "$contents"/usr/bin/*

# Debian's policy checks: any error or warning fails the build.
for deb in dist/libuianimation*_*_"$arch".deb dist/uianimation-tools_*_"$arch".deb; do
  lintian --allow-root --fail-on error,warning "$deb"
done
ls -l dist/*_"$arch".deb
