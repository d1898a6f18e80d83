# Fails unless the shared library's SONAME, as objdump -p shows it, is the one given.
#   cmake -DLIBRARY=path/to/libuianimation.so -DSONAME=libuianimation.so.1
#         [-DOBJDUMP=the target's objdump] -P check_soname.cmake
if(NOT OBJDUMP)
  set(OBJDUMP objdump)
endif()
execute_process(COMMAND ${OBJDUMP} -p ${LIBRARY} OUTPUT_VARIABLE headers RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${OBJDUMP} failed on ${LIBRARY}")
endif()
if(NOT headers MATCHES "\n +SONAME +([^\n ]+)\n")
  message(FATAL_ERROR "${LIBRARY} has no SONAME")
endif()
if(NOT CMAKE_MATCH_1 STREQUAL SONAME)
  message(FATAL_ERROR "${LIBRARY} has SONAME ${CMAKE_MATCH_1}, expected ${SONAME}")
endif()
message(STATUS "SONAME ${SONAME}")
