# Installing on Linux as a system library: `cmake --install BUILD --prefix PREFIX`, and the
# Debian packages made from the same rules by CPack (cmake/DebianPackage.cmake).
#
#   lib/libuianimation.so.1.0.0        the library (SONAME libuianimation.so.1)
#   lib/libuianimation.so.1            the loader's link
#   lib/libuianimation.so              the development link
#   include/UIAnimation.h              the public header
#   lib/cmake/UIAnimation/             find_package(UIAnimation 1 CONFIG): UIAnimation::uianimation
#   lib/pkgconfig/uianimation.pc       pkg-config uianimation
#   bin/uianim-render, bin/uianim-viewer, share/man/man1/ their manual pages
#
# Three components, one Debian package each: runtime (the library), dev (header, development
# link, CMake package, pkg-config file) and tools (the two programs and their manual pages).
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

# The major version is the interface: a host linked against libuianimation.so.1 keeps working
# with every 1.x.y, and the version node in exports/uianimation.map names the same interface.
set_target_properties(uianimation PROPERTIES VERSION ${PROJECT_VERSION}
                                             SOVERSION ${PROJECT_VERSION_MAJOR})

install(TARGETS uianimation EXPORT UIAnimationTargets
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT runtime NAMELINK_COMPONENT dev
        INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(FILES ${PROJECT_SOURCE_DIR}/include/UIAnimation.h
        DESTINATION ${CMAKE_INSTALL_INCLUDEDIR} COMPONENT dev)

# The CMake package. Its files locate everything relative to themselves, so an install tree
# (or a package unpacked anywhere) can be moved as a whole.
set(UIANIM_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/UIAnimation)
install(EXPORT UIAnimationTargets NAMESPACE UIAnimation:: DESTINATION ${UIANIM_CMAKE_DIR}
        COMPONENT dev)
configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/UIAnimationConfig.cmake.in
                              ${PROJECT_BINARY_DIR}/UIAnimationConfig.cmake
                              INSTALL_DESTINATION ${UIANIM_CMAKE_DIR})
# Without ARCH_INDEPENDENT the version file also refuses a build of another pointer size: a
# 32-bit host never picks up the 64-bit library.
write_basic_package_version_file(${PROJECT_BINARY_DIR}/UIAnimationConfigVersion.cmake
                                 COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/UIAnimationConfig.cmake
              ${PROJECT_BINARY_DIR}/UIAnimationConfigVersion.cmake
        DESTINATION ${UIANIM_CMAKE_DIR} COMPONENT dev)

# The pkg-config file finds the prefix from its own folder (${pcfiledir}), for the same reason.
if(IS_ABSOLUTE "${CMAKE_INSTALL_LIBDIR}")
  message(FATAL_ERROR "uianimation.pc needs CMAKE_INSTALL_LIBDIR relative to the prefix")
endif()
file(RELATIVE_PATH UIANIM_PC_TO_PREFIX /prefix/${CMAKE_INSTALL_LIBDIR}/pkgconfig /prefix)
string(REGEX REPLACE "/$" "" UIANIM_PC_TO_PREFIX "${UIANIM_PC_TO_PREFIX}")
configure_file(${CMAKE_CURRENT_LIST_DIR}/uianimation.pc.in ${PROJECT_BINARY_DIR}/uianimation.pc
               @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/uianimation.pc
        DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig COMPONENT dev)

# The tools and their manual pages, compressed as Debian ships them.
foreach(tool uianim-render uianim-viewer)
  if(NOT TARGET ${tool})
    continue()
  endif()
  install(TARGETS ${tool} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT tools)
  get_target_property(tool_dir ${tool} SOURCE_DIR)
  set(page ${PROJECT_BINARY_DIR}/man/${tool}.1)
  configure_file(${tool_dir}/${tool}.1 ${page} @ONLY)
  add_custom_command(OUTPUT ${page}.gz COMMAND gzip -9 -n -f -k ${page} DEPENDS ${page} VERBATIM)
  add_custom_target(${tool}-manual ALL DEPENDS ${page}.gz)
  install(FILES ${page}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT tools)
endforeach()

include(${CMAKE_CURRENT_LIST_DIR}/DebianPackage.cmake)
