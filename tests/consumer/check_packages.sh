#!/bin/sh
# The Debian packages in DIST serve an outside host as an install does: unpacked with dpkg-deb
# into a folder of their own, they pass check_consumer.sh; their control files declare the
# library's SONAME and the dependencies dpkg-shlibdeps found; and the packaged (hardened)
# renderer draws the same bytes as the optimised build's, every frame of every type both ways.
#   check_packages.sh DIST RELEASE_BUILD WORK_FOLDER
set -eu
dist=$1 release=$2 work=$3
. "$(dirname "$0")/common.sh"
fail() {
  echo "FAIL (packages): $*"
  exit 1
}
rm -rf "$work" && mkdir -p "$work/root"

runtime=$(ls "$dist"/libuianimation${major}_*.deb 2>/dev/null | head -n 1)
dev=$(ls "$dist"/libuianimation-dev_*.deb 2>/dev/null | head -n 1)
tools=$(ls "$dist"/uianimation-tools_*.deb 2>/dev/null | head -n 1)
[ -n "$runtime" ] && [ -n "$dev" ] && [ -n "$tools" ] || fail "three packages expected in $dist"
for deb in "$runtime" "$dev" "$tools"; do
  dpkg-deb -x "$deb" "$work/root"
done

# The library's package tells dpkg-shlibdeps of its users which package has the SONAME.
dpkg-deb --ctrl-tarfile "$runtime" | tar -xO ./shlibs | grep -q "^libuianimation $major libuianimation$major " ||
  fail "the library's package has no shlibs entry for libuianimation.so.$major"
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

sh "$here/check_consumer.sh" "$work/root/usr" "$work/consumer"

# The same bytes from the hardened build. The mosaic, noise and dissolve (5, 29, 42) are left
# out: they seed the library's random generator from the calendar second, so two runs differ.
libdir=$(dirname "$(find "$work/root" -name "libuianimation.so.$major")")
types=1-4,6-28,30-41,43-80
"$release/tools/render/uianim-render" --types "$types" --direction both --size 67x41 \
  --interval 10 --out "$work/frames-release" >/dev/null 2>&1 || fail "the optimised renderer failed"
LD_LIBRARY_PATH=$libdir "$work/root/usr/bin/uianim-render" --types "$types" --direction both \
  --size 67x41 --interval 10 --out "$work/frames-package" >/dev/null 2>&1 ||
  fail "the packaged renderer failed"
diff -r "$work/frames-release" "$work/frames-package" >"$work/frames.diff" ||
  fail "the packaged build draws other bytes: $(head -n 5 "$work/frames.diff")"
echo "packages: $(basename "$runtime") $(basename "$dev") $(basename "$tools") serve the host; same frames"
