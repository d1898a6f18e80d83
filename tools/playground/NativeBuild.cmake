# The playground's module for a native build: the same source configured again for
# WebAssembly (cmake/wasm.cmake, with the flags of every WebAssembly build) in a folder of this
# build, its module built there and copied beside uianim-render, which inlines it into
# playground.html. Included from tools/render when UIANIM_BUILD_PLAYGROUND is on.
find_program(UIANIM_EMCC emcc)
if(NOT UIANIM_EMCC)
  message(WARNING "The playground's module is not built: it needs emcc (Debian package emscripten)")
  return()
endif()
include(ExternalProject)
set(UIANIM_PLAYGROUND_WASM_DIR ${PROJECT_BINARY_DIR}/playground-wasm)
ExternalProject_Add(uianim_playground_module
  SOURCE_DIR ${PROJECT_SOURCE_DIR}
  BINARY_DIR ${UIANIM_PLAYGROUND_WASM_DIR}
  # The toolchain file gives emscripten's optimiser the NODE_PATH it needs.
  CONFIGURE_COMMAND ${CMAKE_COMMAND} -S <SOURCE_DIR> -B <BINARY_DIR>
                    -G Ninja -DCMAKE_TOOLCHAIN_FILE=${PROJECT_SOURCE_DIR}/cmake/wasm.cmake
                    -DCMAKE_BUILD_TYPE=Release -DUIANIM_BUILD_TESTS=OFF
                    -DUIANIM_BUILD_TOOLS=OFF -DUIANIM_BUILD_BENCH=OFF
  BUILD_COMMAND ${CMAKE_COMMAND} --build <BINARY_DIR> --target uianim-playground
  INSTALL_COMMAND ${CMAKE_COMMAND} -E copy_if_different <BINARY_DIR>/tools/playground/uianim-playground.js
                  ${CMAKE_CURRENT_BINARY_DIR}/uianim-playground.js
  # The library's sources are the native build's too: the inner build decides what is stale.
  BUILD_ALWAYS ON
  USES_TERMINAL_BUILD ON)
add_dependencies(uianim-render uianim_playground_module)
