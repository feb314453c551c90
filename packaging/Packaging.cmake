# Installing the game like any other on Linux: the program in bin, its assets under
# share/tumble (found from the program's own place, so any prefix works), a desktop entry, icons in
# the usual sizes (drawn by tools/icons from the game's own icon), AppStream metadata and a manual
# page. `cpack -G DEB` in a Release build folder makes the Debian package.
if(NOT TARGET tumble)
  return()
endif()
include(GNUInstallDirs)
set(TUMBLE_APP_ID org.tumblegame.Tumble)

install(TARGETS tumble RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/assets/ DESTINATION ${CMAKE_INSTALL_DATADIR}/tumble/assets
        PATTERN "README.md" EXCLUDE)
# What tools/ make at build time, level pictures included (all part of the default build).
install(DIRECTORY ${TUMBLE_GENERATED_DIR}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/tumble/generated
        PATTERN "*.stamp" EXCLUDE)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/tumble.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications
        RENAME ${TUMBLE_APP_ID}.desktop)
foreach(size 16 24 32 48 64 128 256 512)
  install(FILES ${TUMBLE_GENERATED_DIR}/ui/icons/app_${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME ${TUMBLE_APP_ID}.png)
endforeach()
install(FILES ${CMAKE_SOURCE_DIR}/packaging/${TUMBLE_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/tumble.6 DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)

set(CPACK_PACKAGE_NAME tumble)
set(CPACK_PACKAGE_VENDOR "The Tumble developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Throw balls at a ragdoll and watch it tumble")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "The Tumble developers <developers@tumblegame.org>")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
# The libraries the program links come from dpkg-shlibdeps; what it opens at run time (the fonts,
# Mesa's drivers for the window and for headless drawing) is named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "fonts-dejavu-core, fonts-lohit-deva, fonts-droid-fallback, libgl1-mesa-dri, libglx-mesa0, libegl-mesa0")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "A 3D ragdoll physics game for touch screens and mice.\n A figure stands in a level; tap or click to throw balls at it. Struck body\n parts score, hazards throw the figure about, and banked scores open\n levels, skins and balls. Thirteen interface languages.")
include(CPack)
