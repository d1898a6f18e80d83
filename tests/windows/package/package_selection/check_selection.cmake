# Fails unless the SDK's CMake package (found through CMAKE_PREFIX_PATH, as a host on Windows
# finds it) gives each kind of host the files of its architecture and toolchain, and refuses
# the hosts it cannot serve, so that find_package would look on for another package.
#   cmake -DSDK=UNPACKED_SDK -DWORK=FOLDER -P check_selection.cmake
foreach(variable SDK WORK)
  if(NOT ${variable})
    message(FATAL_ERROR "${variable} is not set")
  endif()
endforeach()

# expect(HOST EXPECTED OPTIONS...): configures the probe project for HOST, described by
# OPTIONS, and compares what it selected with EXPECTED.
function(expect host expected)
  string(MAKE_C_IDENTIFIER "${host}" folder)
  file(REMOVE_RECURSE ${WORK}/${folder})
  execute_process(COMMAND ${CMAKE_COMMAND} -G Ninja -S ${CMAKE_CURRENT_LIST_DIR}
                          -B ${WORK}/${folder} -DCMAKE_PREFIX_PATH=${SDK} -DSDK=${SDK} ${ARGN}
                  OUTPUT_VARIABLE output ERROR_VARIABLE errors RESULT_VARIABLE rc)
  string(REGEX MATCH "selected: [^\n]*" selected "${output}")
  if(NOT rc EQUAL 0 OR NOT selected STREQUAL "selected: ${expected}")
    message(FATAL_ERROR "${host}: '${selected}' instead of 'selected: ${expected}'\n"
                        "${output}${errors}")
  endif()
  message(STATUS "${host}: ${selected}")
endfunction()

set(windows -DCMAKE_SYSTEM_NAME=Windows)
expect("an x86 host of the Microsoft compiler"
       "lib/x86/UIAnimation.lib bin/x86/UIAnimation.dll include"
       ${windows} -DCMAKE_SIZEOF_VOID_P=4 -DMSVC=1 -DREQUEST=1)
expect("an x64 host of clang in the Microsoft ABI, asking for 1.0"
       "lib/x64/UIAnimation.lib bin/x64/UIAnimation.dll include"
       ${windows} -DCMAKE_SIZEOF_VOID_P=8 -DCMAKE_CXX_SIMULATE_ID=MSVC -DREQUEST=1.0)
expect("an x64 mingw host asking for 1.0 to 2 excluded"
       "lib/x64/libUIAnimation.dll.a bin/x64/UIAnimation.dll include"
       ${windows} -DCMAKE_SIZEOF_VOID_P=8 -DREQUEST=1.0...<2)
expect("an x86 host asking for version 2" nothing
       ${windows} -DCMAKE_SIZEOF_VOID_P=4 -DMSVC=1 -DREQUEST=2)
expect("an ARM64 host of the Microsoft compiler" nothing
       ${windows} -DCMAKE_SIZEOF_VOID_P=8 -DMSVC=1 -DCMAKE_CXX_COMPILER_ARCHITECTURE_ID=ARM64)
expect("a Linux host" nothing -DCMAKE_SYSTEM_NAME=Linux -DCMAKE_SIZEOF_VOID_P=8)
