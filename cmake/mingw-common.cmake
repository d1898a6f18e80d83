# What the two Windows toolchain files share; each sets UIANIM_MINGW_PREFIX, the processor and
# UIANIM_WINE_ARCH (win32 or win64) first, then includes this file.
set(CMAKE_SYSTEM_NAME Windows)

# The posix thread model: GoogleTest on Windows needs std::mutex, which the win32 model of
# GCC 12 lacks. The library uses no thread; the thread library is linked in statically.
set(CMAKE_C_COMPILER ${UIANIM_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${UIANIM_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${UIANIM_MINGW_PREFIX}-windres)

# Headers and libraries come from the cross environment only; programs from the machine.
set(CMAKE_FIND_ROOT_PATH /usr/${UIANIM_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Windows aligns the stack to 16 bytes on x64 (4 on x86), and GCC cannot realign an x64 frame
# (its unwind data forbids it), so an AVX2 or AVX-512 value it spills to the stack may lie
# anywhere: an aligned move of it faults. The assembler encodes every aligned vector move as
# the unaligned one, which costs nothing on aligned data. (Debian's compiler emits unaligned
# moves already; this keeps the DLL safe with one that does not.) tests/windows/check_dll.cmake
# proves that no aligned move addresses the stack.
set(CMAKE_C_FLAGS_INIT "-Wa,-muse-unaligned-vector-move")
set(CMAKE_CXX_FLAGS_INIT "-Wa,-muse-unaligned-vector-move")

# Every program of this build carries its compiler run-time inside, so that Wine (or a
# Windows machine) needs no DLL but the system's. No link time goes into the PE headers of
# the programs or the DLL: the same sources give the same files, byte for byte, and so the
# same archive.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++ -Wl,--no-insert-timestamp")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-Wl,--no-insert-timestamp")

# Cross-built programs run under Wine, quietly, in a prefix of this build's own.
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/wine-run.sh ${UIANIM_WINE_ARCH}
    ${CMAKE_BINARY_DIR}/wineprefix)
