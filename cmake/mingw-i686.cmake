# The 32-bit Windows DLL, cross-built with Debian's mingw-w64 and tested under Wine:
#   cmake -G Ninja -S . -B build/mingw -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-i686.cmake
set(CMAKE_SYSTEM_PROCESSOR i686)
set(UIANIM_MINGW_PREFIX i686-w64-mingw32)
set(UIANIM_WINE_ARCH win32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)
