# WebAssembly (wasm32) build with Debian's emscripten; ctest runs its programs under Node:
#   cmake -G Ninja -S . -B build/wasm -DCMAKE_TOOLCHAIN_FILE=cmake/wasm.cmake
# The library is an archive that a module links (see the top-level CMakeLists.txt); the tools
# and benchmarks, which need the machine's libraries, are off by default. No vector level
# exists here: the plain paths draw every frame.
if(DEFINED ENV{EMSCRIPTEN})
  set(UIANIM_EMSCRIPTEN_ROOT $ENV{EMSCRIPTEN})
else()
  set(UIANIM_EMSCRIPTEN_ROOT /usr/share/emscripten)
endif()

# Node runs the programs that ctest starts. Its fetch would take the .wasm file's path for a
# URL and fail; without fetch the loader reads the file.
find_program(UIANIM_NODE NAMES node nodejs REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${UIANIM_NODE} --no-experimental-fetch)

include(${UIANIM_EMSCRIPTEN_ROOT}/cmake/Modules/Platform/Emscripten.cmake)

# emcc's JavaScript optimizer loads Debian's acorn, which a Node not from Debian does not look
# for in /usr/share/nodejs: set for the configure step's test programs and for every link.
set(ENV{NODE_PATH} /usr/share/nodejs)
foreach(lang C CXX)
  set(CMAKE_${lang}_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs)
endforeach()

# AddAnimation catches std::bad_alloc to refuse an item whose tables cannot be allocated, so
# exceptions must be caught (emcc only throws them by default). A failed allocation returns
# null (or throws) instead of aborting, and memory grows for the large pictures a host hands.
set(CMAKE_CXX_FLAGS_INIT "-fexceptions")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-fexceptions -sALLOW_MEMORY_GROWTH=1 -sABORTING_MALLOC=0")
