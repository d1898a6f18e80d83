# Native 32-bit x86 Linux build on an x86-64 machine with Debian's gcc/g++-multilib:
#   cmake -G Ninja -S . -B build/m32 -DCMAKE_TOOLCHAIN_FILE=cmake/linux-i686.cmake
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR i686)
# The machine runs i686 programs itself: the tests run directly, not through an emulator.
set(CMAKE_CROSSCOMPILING FALSE)

# -m32 belongs to the compiler command, so that it reaches every compile and link line
# whatever flags are given on the command line.
set(CMAKE_C_COMPILER gcc -m32)
set(CMAKE_CXX_COMPILER g++ -m32)
