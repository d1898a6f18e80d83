# 64-bit Arm Linux (arm64) cross build on an x86-64 Debian machine with g++-aarch64-linux-gnu;
# the tests run under qemu-user-static:
#   cmake -G Ninja -S . -B build/arm64 -DCMAKE_TOOLCHAIN_FILE=cmake/linux-aarch64.cmake
# CMake finds the cross binutils (nm, objdump, strip) by the compilers' prefix, and Debian's
# arm64 libraries (libpng-dev:arm64 and the like, installed for the foreign architecture) in
# /usr/lib/aarch64-linux-gnu by the compilers' library architecture.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(UIANIM_AARCH64_TRIPLET aarch64-linux-gnu)

set(CMAKE_C_COMPILER ${UIANIM_AARCH64_TRIPLET}-gcc)
set(CMAKE_CXX_COMPILER ${UIANIM_AARCH64_TRIPLET}-g++)
# pkg-config reports the arm64 .pc files, not the build machine's.
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/${UIANIM_AARCH64_TRIPLET}/pkgconfig:/usr/share/pkgconfig)

# ctest runs the arm64 programs through the user-mode emulator, whose loader and C library
# must be one build of glibc. Where Debian's arm64 C library is installed (libc6:arm64, which
# the packages' dpkg-shlibdeps needs), the emulator takes both from the machine's own folders:
# the loader of the cross root (-L) would find that library through the machine's
# ld.so.cache and mix the two builds, and threads then hang. Elsewhere -L gives the cross root.
if(EXISTS /lib/${UIANIM_AARCH64_TRIPLET}/libc.so.6)
  set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64-static)
else()
  set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64-static -L /usr/${UIANIM_AARCH64_TRIPLET})
endif()
