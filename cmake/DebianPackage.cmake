# Debian packages with CPack (`cpack -G DEB` in a build configured with
# CMAKE_INSTALL_PREFIX=/usr; scripts/package-deb.sh does it with Debian's hardening flags):
#   libuianimation1      the library
#   libuianimation-dev   the header, the development link, the CMake package, uianimation.pc
#   uianimation-tools    uianim-render and uianim-viewer with their manual pages
# Each carries LICENSE as its copyright file and CHANGELOG.md, in Debian's format, as its
# changelog. The dependencies on other packages come from dpkg-shlibdeps; those between these
# three are exact, as they are built together. A cross build (cmake/linux-aarch64.cmake) makes
# the packages of its target's architecture.
set(CPACK_PACKAGE_NAME uianimation)
set(CPACK_PACKAGE_VENDOR "UIAnimation")
set(CPACK_PACKAGE_CONTACT "UIAnimation developers <maintainers@uianimation.invalid>")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SOURCE uianimation)
set(CPACK_DEBIAN_PACKAGE_SECTION libs)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_ENABLE_COMPONENT_DEPENDS ON)
# dpkg-shlibdeps looks at the tools before the library's package exists: it finds the library
# in the build tree, and the tools' dependency on libuianimation1 comes from the components.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${PROJECT_BINARY_DIR})

# The architecture is the compiler's target, named by its multiarch triplet, not the build
# machine's (CPack's default): amd64, arm64 from the cross compiler, i386 under -m32.
if(CMAKE_LIBRARY_ARCHITECTURE)
  execute_process(COMMAND dpkg-architecture -t${CMAKE_LIBRARY_ARCHITECTURE} -qDEB_HOST_ARCH
                  OUTPUT_VARIABLE UIANIM_DEB_ARCH OUTPUT_STRIP_TRAILING_WHITESPACE
                  ERROR_QUIET RESULT_VARIABLE rc)
  if(rc EQUAL 0 AND UIANIM_DEB_ARCH)
    set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${UIANIM_DEB_ARCH})
  endif()
endif()

set(CPACK_DEBIAN_RUNTIME_PACKAGE_NAME libuianimation${PROJECT_VERSION_MAJOR})
set(CPACK_DEBIAN_DEV_PACKAGE_NAME libuianimation-dev)
set(CPACK_DEBIAN_DEV_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_TOOLS_PACKAGE_NAME uianimation-tools)
set(CPACK_DEBIAN_TOOLS_PACKAGE_SECTION graphics)

# The first line of each is the package's summary; the lines after it stay within 79
# characters, as the control file indents them by one.
set(CPACK_COMPONENT_RUNTIME_DESCRIPTION "transition animations drawn on the CPU - shared library
A host hands the library a 32-bit picture of a panel, an effect type (1 to
80), a time per frame and a direction; the library draws every frame into the
host's own buffer.")
set(CPACK_COMPONENT_DEV_DESCRIPTION "transition animations drawn on the CPU - development files
The public header UIAnimation.h, the CMake package UIAnimation (imported
target UIAnimation::uianimation) and the pkg-config file uianimation.pc.")
set(CPACK_COMPONENT_TOOLS_DESCRIPTION "transition animations drawn on the CPU - renderer and viewer
uianim-render writes the frames of any effect type as PNG files, an animated
WebP and a contact sheet, or the gallery of all 80 types; uianim-viewer plays
the effects in a window.")
set(CPACK_COMPONENT_DEV_DEPENDS runtime)
set(CPACK_COMPONENT_TOOLS_DEPENDS runtime)

set(CPACK_COMPONENTS_ALL runtime dev)
if(TARGET uianim-render OR TARGET uianim-viewer)
  list(APPEND CPACK_COMPONENTS_ALL tools)
endif()

# The changelog, made from CHANGELOG.md and compressed as Debian ships it (no name, no time
# stamp: the same sources give the same bytes).
set(UIANIM_DEB_CHANGELOG ${PROJECT_BINARY_DIR}/debian/changelog)
add_custom_command(OUTPUT ${UIANIM_DEB_CHANGELOG}.gz
                   COMMAND ${CMAKE_COMMAND} -DCHANGELOG=${PROJECT_SOURCE_DIR}/CHANGELOG.md
                           -DOUTPUT=${UIANIM_DEB_CHANGELOG} -DSOURCE=${CPACK_DEBIAN_PACKAGE_SOURCE}
                           -DVERSION=${PROJECT_VERSION} "-DMAINTAINER=${CPACK_PACKAGE_CONTACT}"
                           -P ${CMAKE_CURRENT_LIST_DIR}/DebianChangelog.cmake
                   COMMAND gzip -9 -n -f -k ${UIANIM_DEB_CHANGELOG}
                   DEPENDS ${PROJECT_SOURCE_DIR}/CHANGELOG.md
                           ${CMAKE_CURRENT_LIST_DIR}/DebianChangelog.cmake
                   COMMENT "Making the Debian changelog from CHANGELOG.md" VERBATIM)
add_custom_target(uianimation-changelog ALL DEPENDS ${UIANIM_DEB_CHANGELOG}.gz)

foreach(component IN LISTS CPACK_COMPONENTS_ALL)
  string(TOUPPER ${component} upper)
  set(doc ${CMAKE_INSTALL_DATAROOTDIR}/doc/${CPACK_DEBIAN_${upper}_PACKAGE_NAME})
  install(FILES ${PROJECT_SOURCE_DIR}/LICENSE RENAME copyright DESTINATION ${doc}
          COMPONENT ${component})
  install(FILES ${UIANIM_DEB_CHANGELOG}.gz DESTINATION ${doc} COMPONENT ${component})
endforeach()

# The library's package: its shlibs file (the SONAME and the package that has it, as a Debian
# library declares them) and an ldconfig trigger, with no maintainer script. CPack's own
# shared-library handling (CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS, or dpkg-shlibdeps on a
# package holding a library under /usr/lib) adds a postinst and a postrm that call ldconfig,
# which Debian's triggers replace and lintian rejects; so for this package CPack runs neither,
# and its dependencies come from dpkg-shlibdeps run on the built library when cpack starts
# (DebianRuntimeDepends.cmake.in).
set(UIANIM_DEB_CONTROL ${PROJECT_BINARY_DIR}/debian/runtime)
file(WRITE ${UIANIM_DEB_CONTROL}/shlibs
     "libuianimation ${PROJECT_VERSION_MAJOR} ${CPACK_DEBIAN_RUNTIME_PACKAGE_NAME} (>= ${PROJECT_VERSION})\n")
file(WRITE ${UIANIM_DEB_CONTROL}/triggers "activate-noawait ldconfig\n")
set(CPACK_DEBIAN_RUNTIME_PACKAGE_CONTROL_EXTRA ${UIANIM_DEB_CONTROL}/shlibs
                                               ${UIANIM_DEB_CONTROL}/triggers)
set(CPACK_DEBIAN_RUNTIME_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_RUNTIME_PACKAGE_SHLIBDEPS OFF)
configure_file(${CMAKE_CURRENT_LIST_DIR}/DebianRuntimeDepends.cmake.in
               ${PROJECT_BINARY_DIR}/DebianRuntimeDepends.cmake.in @ONLY)
file(GENERATE OUTPUT ${PROJECT_BINARY_DIR}/DebianRuntimeDepends.cmake
     INPUT ${PROJECT_BINARY_DIR}/DebianRuntimeDepends.cmake.in)
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_BINARY_DIR}/DebianRuntimeDepends.cmake)

include(CPack)
