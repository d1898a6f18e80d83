# The CMake package of the UIAnimation Windows SDK, for 32-bit (x86) and 64-bit (x64) hosts:
#
#   find_package(UIAnimation 1 CONFIG REQUIRED)
#   target_link_libraries(my-host PRIVATE UIAnimation::uianimation)
#
# gives the imported target UIAnimation::uianimation of the host's architecture, told by its
# pointer size: the header's folder, the import library for the host's toolchain, and the
# DLL, whose path $<TARGET_FILE:UIAnimation::uianimation> (or UIAnimation_DLL) names the file
# to copy beside the program. UIAnimation_ARCH is x86 or x64. Targets neither DLL can serve
# were refused before this file runs (UIAnimationConfigVersion.cmake).
#
# Every path is found from this file's folder: the SDK may be unpacked or moved anywhere.
cmake_policy(PUSH)
cmake_policy(VERSION 3.10...3.25)

get_filename_component(_uianim_root "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)
if(CMAKE_SIZEOF_VOID_P EQUAL 8)
  set(UIAnimation_ARCH x64)
else()
  set(UIAnimation_ARCH x86)
endif()
# Hosts in the Microsoft ABI (cl, clang-cl, clang for *-windows-msvc) link the Microsoft-format
# import library; mingw-w64 hosts (GCC, clang for *-windows-gnu) link the GNU one.
if(MSVC OR CMAKE_CXX_SIMULATE_ID STREQUAL "MSVC" OR CMAKE_C_SIMULATE_ID STREQUAL "MSVC")
  set(_uianim_import_library UIAnimation.lib)
else()
  set(_uianim_import_library libUIAnimation.dll.a)
endif()
set(UIAnimation_DLL "${_uianim_root}/bin/${UIAnimation_ARCH}/UIAnimation.dll")

if(NOT TARGET UIAnimation::uianimation)
  add_library(UIAnimation::uianimation SHARED IMPORTED)
  set_target_properties(UIAnimation::uianimation PROPERTIES
    IMPORTED_LOCATION "${UIAnimation_DLL}"
    IMPORTED_IMPLIB "${_uianim_root}/lib/${UIAnimation_ARCH}/${_uianim_import_library}"
    INTERFACE_INCLUDE_DIRECTORIES "${_uianim_root}/include")
endif()

unset(_uianim_root)
unset(_uianim_import_library)
cmake_policy(POP)
