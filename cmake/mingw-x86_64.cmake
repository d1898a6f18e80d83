# The 64-bit Windows DLL, cross-built with Debian's mingw-w64 and tested under Wine's 64-bit
# loader:
#   cmake -G Ninja -S . -B build/mingw64 -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-x86_64.cmake
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(UIANIM_MINGW_PREFIX x86_64-w64-mingw32)
set(UIANIM_WINE_ARCH win64)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)
