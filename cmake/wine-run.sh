#!/bin/sh
# Runs a cross-built Windows program under Wine: wine-run.sh ARCH PREFIX PROGRAM [ARGS...]
#
# ARCH is win32 (the 32-bit loader, in a 32-bit prefix) or win64 (the 64-bit loader, in a
# 64-bit prefix, where 32-bit programs run too). PREFIX is a Wine prefix of the build's own,
# made on first use. Making it (wineboot) takes from a few seconds to a minute or two on a slow
# machine; programs started meanwhile wait for it. "wine-run.sh ARCH PREFIX --boot" only makes
# the prefix. The program's exit status is
# returned.
set -eu
arch=$1
prefix=$2
shift 2
case $arch in
  win32) loader=wine ;;
  win64) loader=wine64 ;;
  *)
    echo "wine-run.sh: ARCH is win32 or win64, not '$arch'" >&2
    exit 2
    ;;
esac
# Debian's wine64 package has the 64-bit loader in Wine's own folder, not on the PATH.
if [ "$loader" = wine64 ] && ! command -v wine64 >/dev/null && [ -x /usr/lib/wine/wine64 ]; then
  loader=/usr/lib/wine/wine64
fi

export WINEPREFIX="$prefix"
export WINEARCH="$arch"
export WINEDEBUG=-all
# No Mono or Gecko installer, no desktop menu entries: nothing outside the prefix is touched.
export WINEDLLOVERRIDES="mscoree,mshtml,winemenubuilder.exe=d"
# Windows get no display, unless UIANIM_WINE_DISPLAY names an X display for them.
unset WAYLAND_DISPLAY
if [ -n "${UIANIM_WINE_DISPLAY-}" ]; then
  export DISPLAY="$UIANIM_WINE_DISPLAY"
else
  unset DISPLAY
fi

if [ ! -f "$prefix/.uianim-ready" ]; then
  mkdir -p "$(dirname "$prefix")"
  (
    flock 9
    if [ ! -f "$prefix/.uianim-ready" ]; then
      "$loader" wineboot --init </dev/null
      # wineboot returns before the server has written the registry; wait for it to finish.
      wineserver --wait
      touch "$prefix/.uianim-ready"
    fi
  ) 9>"$prefix.lock"
fi

if [ "${1-}" = "--boot" ]; then
  exit 0
fi
exec "$loader" "$@" </dev/null
