# Installing and packaging. `cmake --install` puts the programs in bin/ and,
# on Linux, the desktop entry, icons, AppStream metainfo, manual page and
# documents under share/; `cpack` builds a Debian package from the same rules.
include(GNUInstallDirs)

set(DYELOOM_APP_ID io.github.dyeloom.Dyeloom)
set(DYELOOM_PACKAGING_DIR ${PROJECT_SOURCE_DIR}/packaging)
set(DYELOOM_ICON_SIZES 16 32 48 64 128 256)

install(TARGETS dyeloom-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(DYELOOM_BUILD_APP)
  install(TARGETS dyeloom RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()

if(UNIX AND NOT APPLE)
  # The desktop entry, icons and metainfo describe the window, so they come with it.
  if(DYELOOM_BUILD_APP)
    install(FILES ${DYELOOM_PACKAGING_DIR}/${DYELOOM_APP_ID}.desktop
      DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
    install(FILES ${DYELOOM_PACKAGING_DIR}/${DYELOOM_APP_ID}.metainfo.xml
      DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
    install(FILES ${DYELOOM_PACKAGING_DIR}/icons/dyeloom.svg
      DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
      RENAME ${DYELOOM_APP_ID}.svg)
    foreach(size IN LISTS DYELOOM_ICON_SIZES)
      install(FILES ${DYELOOM_PACKAGING_DIR}/icons/dyeloom-${size}.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
        RENAME ${DYELOOM_APP_ID}.png)
    endforeach()
  endif()
  install(FILES ${DYELOOM_PACKAGING_DIR}/dyeloom-cli.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  install(FILES ${PROJECT_SOURCE_DIR}/LICENSE ${PROJECT_SOURCE_DIR}/README.md
    DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/dyeloom)
endif()

# The Debian package. Its dependencies are worked out by dpkg-shlibdeps from
# the libraries the programs link, so they follow whatever the build used.
set(CPACK_PACKAGE_NAME dyeloom)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Dyeloom developers")
set(CPACK_PACKAGE_CONTACT "The Dyeloom developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Preview game portraits under several colour codes at once")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
  "Dyeloom loads one portrait of the online game Furcadia (an indexed BMP,\n"
  "GIF or PNG, or the game's own FOX5, FOX and FSH files) and shows how it\n"
  "looks under up to six colour codes at once, on a preview sheet that can\n"
  "be saved as JPEG or BMP. The command-line companion dyeloom-cli does the\n"
  "same work for scripts.")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGE_HOMEPAGE_URL "https://dyeloom.example.org/")
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "The Dyeloom developers")
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
include(CPack)

if(DYELOOM_BUILD_TESTS AND CMAKE_SYSTEM_NAME STREQUAL "Linux")
  add_subdirectory(tests/package)
endif()
