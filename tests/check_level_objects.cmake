# The objects built for one vector level (-DLEVEL=avx2 -DOBJECTS=a.o;b.o -DNM=... -DOBJDUMP=...)
# define no external name but their level's: an inline function or template that the linker
# might merge with another level's copy would let code built for AVX2 run where only SSE2 may.
# And they hold no fused multiply-add: every product and sum is rounded on its own.
foreach(object IN LISTS OBJECTS)
  execute_process(COMMAND ${NM} -g --defined-only ${object} OUTPUT_VARIABLE symbols
                  RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${NM} failed on ${object}")
  endif()
  string(REPLACE "\n" ";" lines "${symbols}")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "^[0-9a-fA-F]* *[A-Za-z] " "" name "${line}")
    string(TOLOWER "${name}" lowered)
    # The 32-bit position-independent code's program-counter thunks, and the unwinder's pointer
    # to the personality routine (data), are the same bytes at every level.
    if(name STREQUAL "" OR lowered MATCHES "${LEVEL}" OR name MATCHES "^__x86\\.get_pc_thunk"
       OR name MATCHES "^DW\\.ref\\.")
      continue()
    endif()
    message(SEND_ERROR "${object}: ${name} is not a name of level ${LEVEL}")
  endforeach()
  execute_process(COMMAND ${OBJDUMP} -d ${object} OUTPUT_VARIABLE code RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${OBJDUMP} failed on ${object}")
  endif()
  # x86's vfmadd..., vfnmsub...; 64-bit Arm's fmla, fmls (and their widening forms), fmadd,
  # fnmsub and the like.
  if(code MATCHES "vfn?m(add|sub)[a-z0-9]*" OR code MATCHES "[ \t](fn?m(add|sub)|fml[as]l?2?)[ \t]")
    string(STRIP "${CMAKE_MATCH_0}" instruction)
    message(SEND_ERROR "${object}: a fused multiply-add (${instruction})")
  endif()
endforeach()
