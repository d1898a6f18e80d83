#!/bin/sh
# Runs a cross-built Windows program under Wine: wine-run.sh PREFIX PROGRAM [ARGS...]
#
# PREFIX is a Wine prefix of the build's own, made on first use. Making it (wineboot) takes
# from a few seconds to a minute or two on a slow machine; programs started meanwhile wait
# for it. "wine-run.sh PREFIX --boot" only makes the prefix. The program's exit status is
# returned.
set -eu
prefix=$1
shift

export WINEPREFIX="$prefix"
export WINEARCH=win32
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
      wineboot --init </dev/null
      # wineboot returns before the server has written the registry; wait for it to finish.
      wineserver --wait
      touch "$prefix/.uianim-ready"
    fi
  ) 9>"$prefix.lock"
fi

if [ "${1-}" = "--boot" ]; then
  exit 0
fi
exec wine "$@" </dev/null
