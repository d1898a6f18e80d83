#!/bin/sh
# An installed UIAnimation serves an outside host: the files are where a host looks for them,
# the library is libuianimation.so.1 with its three exports, and the host of this folder builds
# from the installed header and library alone, once through the CMake package and once through
# pkg-config, and plays a fade to the end.
#   check_consumer.sh PREFIX WORK_FOLDER
# An install of another architecture (the arm64 packages) is checked as the hosts of that
# architecture see it: with CONSUMER_TRIPLET (aarch64-linux-gnu) and CONSUMER_TOOLCHAIN (the
# CMake toolchain file of that cross build) the host is built by the cross compiler, the files
# are read by the cross nm and objdump, and every program runs under qemu-user-static.
set -eu
prefix=$(cd "$1" && pwd) work=$2
. "$(dirname "$0")/common.sh"
fail() {
  echo "FAIL ($prefix): $*"
  exit 1
}
rm -rf "$work" && mkdir -p "$work"

triplet=${CONSUMER_TRIPLET:-} toolchain=${CONSUMER_TOOLCHAIN:-}
if [ -n "$triplet" ]; then
  [ -f "$toolchain" ] || fail "CONSUMER_TRIPLET needs CONSUMER_TOOLCHAIN, a toolchain file"
  cxx=$triplet-g++ nm=$triplet-nm objdump=$triplet-objdump
  # The emulator of the triplet's processor, with the loader and C library of one glibc build:
  # Debian's multiarch one where it is installed, else the cross root's (as the toolchain file
  # chooses them).
  run="qemu-${triplet%%-*}-static"
  [ -e "/lib/$triplet/libc.so.6" ] || run="$run -L /usr/$triplet"
else
  cxx=c++ nm=nm objdump=objdump run=""
fi

# The files a host and a packager look for.
library=$(find "$prefix" -name "libuianimation.so.$version" | head -n 1)
[ -n "$library" ] || fail "no libuianimation.so.$version"
libdir=$(dirname "$library")
[ "$(readlink "$libdir/libuianimation.so.$major")" = "libuianimation.so.$version" ] ||
  fail "libuianimation.so.$major does not link to libuianimation.so.$version"
[ "$(readlink "$libdir/libuianimation.so")" = "libuianimation.so.$major" ] ||
  fail "the development link libuianimation.so does not link to libuianimation.so.$major"
for file in include/UIAnimation.h bin/uianim-render bin/uianim-viewer \
  share/man/man1/uianim-render.1.gz share/man/man1/uianim-viewer.1.gz; do
  [ -s "$prefix/$file" ] || fail "$file is not installed"
done
for package in "libuianimation$major" libuianimation-dev uianimation-tools; do
  cmp -s "$root/LICENSE" "$prefix/share/doc/$package/copyright" ||
    fail "share/doc/$package/copyright is not the licence"
done
cmake -DLIBRARY="$library" -DSONAME="libuianimation.so.$major" -DOBJDUMP="$objdump" \
  -P "$root/tests/check_soname.cmake"
cmake -DLIBRARY="$library" -DNM="$nm" -P "$root/tests/check_exports.cmake"

# The installed tools find the installed library: the loader lists what it would load, as ldd
# has it do.
# shellcheck disable=SC2086 # the emulator's command is words
LD_TRACE_LOADED_OBJECTS=1 LD_LIBRARY_PATH=$libdir $run "$prefix/bin/uianim-render" |
  grep -q "=> $libdir/libuianimation.so.$major " ||
  fail "uianim-render does not load the installed library"
# shellcheck disable=SC2086
LD_LIBRARY_PATH=$libdir $run "$prefix/bin/uianim-render" --list >"$work/list.txt" ||
  fail "the installed uianim-render does not run"

# Through the CMake package: find_package(UIAnimation 1 CONFIG REQUIRED).
cmake -S "$here" -B "$work/cmake" -G Ninja -DCMAKE_PREFIX_PATH="$prefix" \
  ${toolchain:+-DCMAKE_TOOLCHAIN_FILE="$toolchain"} >"$work/cmake.log" 2>&1 ||
  fail "the consumer does not configure: $(cat "$work/cmake.log")"
grep -q "UIAnimation $version from $libdir/cmake/UIAnimation\$" "$work/cmake.log" ||
  fail "find_package did not take the package under $prefix: $(grep UIAnimation "$work/cmake.log")"
cmake --build "$work/cmake" >"$work/cmake-build.log" 2>&1 ||
  fail "the consumer does not build with CMake: $(cat "$work/cmake-build.log")"
# shellcheck disable=SC2086
$run "$work/cmake/fade-host" || fail "the host built with CMake failed"

# Through pkg-config: the host is compiled and linked with what it prints, nothing else.
export PKG_CONFIG_PATH="$libdir/pkgconfig"
[ "$(pkg-config --modversion uianimation)" = "$version" ] || fail "pkg-config reports another version"
flags=$(pkg-config --cflags --libs uianimation)
mkdir -p "$work/pkg-config"
# shellcheck disable=SC2086 # the flags are words
$cxx -std=c++17 "$here/FadeHost.cpp" $flags -o "$work/pkg-config/fade-host" ||
  fail "the consumer does not build with pkg-config's flags: $flags"
# shellcheck disable=SC2086
LD_LIBRARY_PATH=$libdir $run "$work/pkg-config/fade-host" || fail "the host built with pkg-config failed"
echo "consumer: served by $prefix"
