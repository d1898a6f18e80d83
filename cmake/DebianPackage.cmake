# Debian packages with CPack (`cpack -G DEB` in a build configured with
# CMAKE_INSTALL_PREFIX=/usr; scripts/package-deb.sh does it with Debian's hardening flags):
#   libuianimation1      the library
#   libuianimation-dev   the header, the development link, the CMake package, uianimation.pc
#   uianimation-tools    uianim-render and uianim-viewer with their manual pages
# Each carries LICENSE as its copyright file. The dependencies on other packages come from
# dpkg-shlibdeps; those between these three are exact, as they are built together.
set(CPACK_PACKAGE_NAME uianimation)
set(CPACK_PACKAGE_VENDOR "UIAnimation")
set(CPACK_PACKAGE_CONTACT "UIAnimation developers <maintainers@uianimation.invalid>")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION libs)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_ENABLE_COMPONENT_DEPENDS ON)
# dpkg-shlibdeps looks at the tools before the library's package exists: it finds the library
# in the build tree, and the tools' dependency on libuianimation1 comes from the components.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${PROJECT_BINARY_DIR})
# The library's package declares its SONAME (the shlibs file), as a Debian library does.
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS_POLICY ">=")

set(CPACK_DEBIAN_RUNTIME_PACKAGE_NAME libuianimation${PROJECT_VERSION_MAJOR})
set(CPACK_DEBIAN_DEV_PACKAGE_NAME libuianimation-dev)
set(CPACK_DEBIAN_DEV_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_TOOLS_PACKAGE_NAME uianimation-tools)
set(CPACK_DEBIAN_TOOLS_PACKAGE_SECTION graphics)

# The first line of each is the package's summary.
set(CPACK_COMPONENT_RUNTIME_DESCRIPTION "transition animations drawn on the CPU - shared library
A host hands the library a 32-bit picture of a panel, an effect type (1 to 80), a time per
frame and a direction; the library draws every frame into the host's own buffer.")
set(CPACK_COMPONENT_DEV_DESCRIPTION "transition animations drawn on the CPU - development files
The public header UIAnimation.h, the CMake package UIAnimation (imported target
UIAnimation::uianimation) and the pkg-config file uianimation.pc.")
set(CPACK_COMPONENT_TOOLS_DESCRIPTION "transition animations drawn on the CPU - renderer and viewer
uianim-render writes the frames of any effect type as PNG files, an animated WebP and a
contact sheet, or the gallery of all 80 types; uianim-viewer plays the effects in a window.")
set(CPACK_COMPONENT_DEV_DEPENDS runtime)
set(CPACK_COMPONENT_TOOLS_DEPENDS runtime)

set(CPACK_COMPONENTS_ALL runtime dev)
if(TARGET uianim-render OR TARGET uianim-viewer)
  list(APPEND CPACK_COMPONENTS_ALL tools)
endif()
foreach(component IN LISTS CPACK_COMPONENTS_ALL)
  string(TOUPPER ${component} upper)
  install(FILES ${PROJECT_SOURCE_DIR}/LICENSE RENAME copyright
          DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/${CPACK_DEBIAN_${upper}_PACKAGE_NAME}
          COMPONENT ${component})
endforeach()

include(CPack)
