#!/usr/bin/env bash
# Builds the Debian packages libuianimation1, libuianimation-dev and uianimation-tools into
# dist/. The library and the tools are compiled with Debian's hardening flags as
# dpkg-buildflags gives them (hardening=+all: stack protector, fortify, -z relro -z now), on
# top of the project's own optimisation and exactness flags, and hardening-check must accept
# what is packaged.
#   scripts/package-deb.sh [BUILD_FOLDER]     (default build/package)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-$root/build/package}
mkdir -p "$build"
build=$(cd "$build" && pwd)
cd "$root"

eval "$(DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --export=sh)"
# CMake reads no CPPFLAGS: the preprocessor's flags (fortify) join the compilers' as Debian's
# CMake builds pass them. The build type stays Release, so -O3 follows dpkg's -O2.
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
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

rm -rf "$build/cpack"
(cd "$build" && cpack -G DEB -B "$build/cpack" >"$build/cpack.log") || {
  cat "$build/cpack.log" >&2
  exit 1
}
mkdir -p dist
rm -f dist/libuianimation*_*.deb dist/uianimation-tools_*.deb
mv "$build"/cpack/*.deb dist/

# What is packaged, hardened. Two of hardening-check's checks cannot pass here and are left
# out: control-flow protection, because Debian 12's own start files (crti.o, crtn.o) carry no
# CET property, so no program or library linked on it has one (Debian's own packages fail the
# same check); and, for the library alone, fortified functions: its only calls that fortify
# could guard are memcpy, memmove and memset into buffers sized at run time, which
# fortify cannot check (hardening-check's manual names this false alarm). That every compile
# had dpkg's -D_FORTIFY_SOURCE is checked above.
contents=$build/contents
rm -rf "$contents" && mkdir -p "$contents"
for deb in dist/libuianimation*_*.deb dist/uianimation-tools_*.deb; do
  dpkg-deb -x "$deb" "$contents"
done
hardening-check --nocfprotection --nofortify "$contents"/usr/lib/*/libuianimation.so.*.*.*
hardening-check --nocfprotection "$contents"/usr/bin/*
ls -l dist/*.deb
