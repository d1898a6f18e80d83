#!/bin/sh
# The Debian packages of one architecture in DIST serve an outside host as an install does:
# unpacked with dpkg-deb into a folder of their own, they pass check_consumer.sh; their control
# files name the architecture, declare the library's SONAME and the dependencies
# dpkg-shlibdeps found; and the packaged (hardened) renderer draws the same bytes as the
# optimised build's, every frame of every type both ways.
#   check_packages.sh DIST RELEASE_BUILD WORK_FOLDER [ARCH]
# ARCH is the build machine's by default. The arm64 packages are checked as arm64 hosts see
# them: the consumer is cross-built against the unpacked files, and it and the packaged
# renderer run under qemu-user-static.
set -eu
dist=$1 release=$2 work=$3 arch=${4:-$(dpkg --print-architecture)}
. "$(dirname "$0")/common.sh"
fail() {
  echo "FAIL (packages, $arch): $*"
  exit 1
}
rm -rf "$work" && mkdir -p "$work/root"

run=""
if [ "$arch" != "$(dpkg --print-architecture)" ]; then
  case $arch in
    arm64) toolchain=$root/cmake/linux-aarch64.cmake ;;
    *) fail "no cross build for $arch" ;;
  esac
  triplet=$(dpkg-architecture -a"$arch" -qDEB_HOST_MULTIARCH 2>/dev/null)
  export CONSUMER_TRIPLET="$triplet" CONSUMER_TOOLCHAIN="$toolchain"
  run="qemu-${triplet%%-*}-static"
  [ -e "/lib/$triplet/libc.so.6" ] || run="$run -L /usr/$triplet"
fi

runtime=$(ls "$dist"/libuianimation${major}_*_"$arch".deb 2>/dev/null | head -n 1)
dev=$(ls "$dist"/libuianimation-dev_*_"$arch".deb 2>/dev/null | head -n 1)
tools=$(ls "$dist"/uianimation-tools_*_"$arch".deb 2>/dev/null | head -n 1)
[ -n "$runtime" ] && [ -n "$dev" ] && [ -n "$tools" ] || fail "three $arch packages expected in $dist"
for deb in "$runtime" "$dev" "$tools"; do
  [ "$(dpkg-deb -f "$deb" Architecture)" = "$arch" ] || fail "$(basename "$deb") is not for $arch"
  dpkg-deb -x "$deb" "$work/root"
done

# The library's package tells dpkg-shlibdeps of its users which package has the SONAME, and
# ldconfig runs through a trigger, not through maintainer scripts.
dpkg-deb --ctrl-tarfile "$runtime" | tar -xO ./shlibs | grep -q "^libuianimation $major libuianimation$major " ||
  fail "the library's package has no shlibs entry for libuianimation.so.$major"
dpkg-deb --ctrl-tarfile "$runtime" | tar -xO ./triggers | grep -qx "activate-noawait ldconfig" ||
  fail "the library's package has no ldconfig trigger"
for deb in "$runtime" "$dev" "$tools"; do
  scripts=$(dpkg-deb --ctrl-tarfile "$deb" | tar -t | grep -E '^\./(pre|post)(inst|rm)$' || true)
  [ -z "$scripts" ] || fail "$(basename "$deb") has maintainer scripts: $scripts"
done
# Whether the package depends on one whose whole name matches the pattern (a regular
# expression: some names change between Debian releases, as libpng16-16 to libpng16-16t64).
depends_on() {
  dpkg-deb -f "$1" Depends | tr ',' '\n' | sed 's/^ *//; s/ .*//' | grep -qx "$2"
}
depends_on "$runtime" 'libstdc++6.*' || fail "the library's package does not depend on libstdc++"
depends_on "$dev" "libuianimation$major" || fail "the development package does not depend on the library's"
for package in "libuianimation$major" 'libsdl2.*' 'libpng16.*' 'libwebp[0-9].*'; do
  depends_on "$tools" "$package" || fail "the tools' package does not depend on $package"
done
# Each package's changelog is CHANGELOG.md's, newest entry the project's version.
for package in "libuianimation$major" libuianimation-dev uianimation-tools; do
  changelog=$work/root/usr/share/doc/$package/changelog.gz
  [ "$(zcat "$changelog" | dpkg-parsechangelog -l- -SVersion)" = "$version" ] ||
    fail "$package's changelog does not begin with version $version"
done

sh "$here/check_consumer.sh" "$work/root/usr" "$work/consumer"

# The same bytes from the hardened build. The mosaic, noise and dissolve (5, 29, 42) are left
# out: they seed the library's random generator from the calendar second, so two runs differ.
libdir=$(dirname "$(find "$work/root" -name "libuianimation.so.$major")")
types=1-4,6-28,30-41,43-80
"$release/tools/render/uianim-render" --types "$types" --direction both --size 67x41 \
  --interval 10 --out "$work/frames-release" >/dev/null 2>&1 || fail "the optimised renderer failed"
# shellcheck disable=SC2086 # the emulator's command is words
LD_LIBRARY_PATH=$libdir $run "$work/root/usr/bin/uianim-render" --types "$types" --direction both \
  --size 67x41 --interval 10 --out "$work/frames-package" >/dev/null 2>&1 ||
  fail "the packaged renderer failed"
diff -r "$work/frames-release" "$work/frames-package" >"$work/frames.diff" ||
  fail "the packaged build draws other bytes: $(head -n 5 "$work/frames.diff")"
echo "packages: $(basename "$runtime") $(basename "$dev") $(basename "$tools") serve the host; same frames"
