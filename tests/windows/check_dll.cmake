# Fails unless the DLL exports exactly the three names, imports from system DLLs only (its
# compiler run-time is linked in), takes no mathematical function from any run-time (imported
# or linked in), holds no x87 instruction for one and no aligned vector move on the stack, and
# its import library provides the three names. Serves the 32-bit and the 64-bit DLL alike.
foreach(variable OBJDUMP NM DLL IMPORT_LIBRARY)
  if(NOT EXISTS "${${variable}}")
    message(FATAL_ERROR "${variable} not found: '${${variable}}'")
  endif()
endforeach()

execute_process(COMMAND ${OBJDUMP} -p ${DLL} OUTPUT_VARIABLE headers RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "objdump failed on ${DLL}")
endif()
string(REGEX MATCHALL "[^\n]+" lines "${headers}")

set(exports "")
set(imports "")
set(imported_functions "")
set(in_names FALSE)
foreach(line IN LISTS lines)
  if(line MATCHES "^\t[0-9a-f]+\t +[0-9]+  ([^ ]+)$")
    list(APPEND imported_functions ${CMAKE_MATCH_1})
  endif()
  if(line MATCHES "^\\[Ordinal/Name Pointer\\] Table")
    set(in_names TRUE)
  elseif(in_names AND line MATCHES "^[ \t]+\\[ *[0-9]+\\] ([^ ]+)$")
    list(APPEND exports ${CMAKE_MATCH_1})
  elseif(in_names)
    set(in_names FALSE)
  endif()
  if(line MATCHES "DLL Name: ([^ ]+)$")
    list(APPEND imports ${CMAKE_MATCH_1})
  endif()
endforeach()

list(SORT exports)
if(NOT exports STREQUAL "GetAnimation;GetSurportAnimationType;ReleaseAnimation")
  message(FATAL_ERROR "unexpected exports: '${exports}'")
endif()
message(STATUS "exports: ${exports}")

foreach(import IN LISTS imports)
  string(TOLOWER ${import} name)
  if(NOT name MATCHES "^(kernel32|msvcrt)\\.dll$")
    message(FATAL_ERROR "the DLL needs ${import}: only system DLLs may be imported")
  endif()
endforeach()
message(STATUS "imports: ${imports}")

# The functions of <math.h> (double, float and long double forms, with or without the
# run-time's leading underscores): none may be imported, nor linked in from the compiler's
# run-time libraries, not even sqrt, which some run-times compute in x87 extended precision.
set(math_names acos acosh asin asinh atan atan2 atanh cbrt ceil copysign cos cosh erf erfc exp
    exp2 expm1 fabs fdim floor fma fmax fmin fmod frexp hypot ilogb ldexp lgamma llrint llround
    log log10 log1p log2 logb lrint lround modf nan nearbyint nextafter nexttoward pow remainder
    remquo rint round scalbln scalbn sin sincos sinh sqrt tan tanh tgamma trunc)
list(JOIN math_names "|" math_alternatives)
set(math_pattern "^_*(${math_alternatives})[fl]?$")
foreach(function IN LISTS imported_functions)
  if(function MATCHES "${math_pattern}")
    message(FATAL_ERROR "the DLL imports the mathematical function ${function}")
  endif()
endforeach()
execute_process(COMMAND ${NM} ${DLL} OUTPUT_VARIABLE symbols RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "nm failed on ${DLL}")
endif()
string(REGEX MATCHALL "[^\n]+" symbol_lines "${symbols}")
foreach(line IN LISTS symbol_lines)
  if(line MATCHES " [Tt] _*([^ ]+)$" AND CMAKE_MATCH_1 MATCHES "${math_pattern}")
    message(FATAL_ERROR "the DLL holds the run-time's mathematical function ${CMAKE_MATCH_1}")
  endif()
endforeach()
message(STATUS "no mathematical function imported or linked in")

# No x87 instruction that computes a transcendental function or a remainder.
# One file per DLL: the checks of both architectures' DLLs may run at once in one folder.
string(MD5 dll_key "${DLL}")
set(disassembly ${CMAKE_CURRENT_BINARY_DIR}/dll-disassembly-${dll_key}.txt)
execute_process(COMMAND ${OBJDUMP} -d ${DLL} OUTPUT_FILE ${disassembly} RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "objdump -d failed on ${DLL}")
endif()
file(STRINGS ${disassembly} x87
     REGEX "\t(fsin|fcos|fsincos|fptan|fpatan|f2xm1|fyl2x|fyl2xp1|fscale|fprem|fprem1)( |$)")
if(x87)
  file(REMOVE ${disassembly})
  list(GET x87 0 first)
  message(FATAL_ERROR "the DLL holds x87 transcendental instructions, first: ${first}")
endif()
message(STATUS "no x87 transcendental instruction")

# No aligned vector move whose memory operand lies on the stack. Windows aligns the stack to 16
# bytes on x64 and to 4 on x86, and GCC cannot realign a Windows x64 frame (its unwind data
# forbids it), so a 32- or 64-byte value spilled there sits wherever the caller left the stack:
# an aligned move faults on one call in two or four. The legacy SSE moves count on x86 too.
file(STRINGS ${disassembly} stack_moves
     REGEX "\t(v?movaps|v?movapd|v?movdqa|vmovdqa32|vmovdqa64|v?movntdq|v?movntps|v?movntpd) [^#]*\\(%[er](sp|bp)[,)]")
file(REMOVE ${disassembly})
if(stack_moves)
  list(LENGTH stack_moves count)
  list(GET stack_moves 0 first)
  message(FATAL_ERROR "the DLL holds ${count} aligned vector moves on the stack, first: ${first}")
endif()
message(STATUS "no aligned vector move on the stack")

execute_process(COMMAND ${NM} ${IMPORT_LIBRARY} OUTPUT_VARIABLE symbols RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "nm failed on ${IMPORT_LIBRARY}")
endif()
foreach(name GetAnimation ReleaseAnimation GetSurportAnimationType)
  # x86 names carry the C compiler's leading underscore, x64 names none.
  if(NOT symbols MATCHES " T _?${name}\n" OR NOT symbols MATCHES " I __imp__?${name}\n")
    message(FATAL_ERROR "the import library lacks ${name}")
  endif()
endforeach()
message(STATUS "import library: ${IMPORT_LIBRARY}")
