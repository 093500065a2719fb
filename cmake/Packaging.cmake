# Installs the program and, on Linux, what the desktop needs to list it (the
# desktop entry, the theme icons and the AppStream metainfo) under the
# GNUInstallDirs paths, and lets `cpack -G DEB` build a .deb of it. The .deb
# also carries vorsk-rename and its manual page, which cli/CMakeLists.txt
# installs. Needs cmake/VersionDetails.cmake and the VorskRenamer target first.
include(GNUInstallDirs)

install(TARGETS VorskRenamer RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

if(NOT CMAKE_SYSTEM_NAME STREQUAL "Linux")
  return()
endif()

set(VORSK_APP_ID "io.github.vorsk.VorskRenamer")
set(VORSK_HOMEPAGE "https://github.com/vorsk/VorskRenamer")
set(VORSK_SCREENSHOT_URL "https://raw.githubusercontent.com/vorsk/VorskRenamer/main/docs/screenshot.png")

configure_file("${PROJECT_SOURCE_DIR}/resources/linux/VorskRenamer.desktop.in"
  "${PROJECT_BINARY_DIR}/linux/${VORSK_APP_ID}.desktop" @ONLY)
configure_file("${PROJECT_SOURCE_DIR}/resources/linux/VorskRenamer.metainfo.xml.in"
  "${PROJECT_BINARY_DIR}/linux/${VORSK_APP_ID}.metainfo.xml" @ONLY)
install(FILES "${PROJECT_BINARY_DIR}/linux/${VORSK_APP_ID}.desktop"
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES "${PROJECT_BINARY_DIR}/linux/${VORSK_APP_ID}.metainfo.xml"
  DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# scripts/make-icon.sh draws these sizes; 128 is the program's own icon.
foreach(Size 16 22 24 32 48 64 128 256)
  if(Size EQUAL 128)
    set(Icon "${PROJECT_SOURCE_DIR}/resources/VorskRenamer.png")
  else()
    set(Icon "${PROJECT_SOURCE_DIR}/resources/icons/VorskRenamer-${Size}.png")
  endif()
  install(FILES "${Icon}" DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${Size}x${Size}/apps
    RENAME ${VORSK_APP_ID}.png)
endforeach()

set(CPACK_PACKAGE_NAME "VorskRenamer")
set(CPACK_PACKAGE_VERSION "${VORSK_FILE_VERSION}")
set(CPACK_PACKAGE_VENDOR "${VORSK_COMPANY_NAME}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Gives downloaded custom-song packages readable file names")
set(CPACK_PACKAGE_DESCRIPTION [[
VorskRenamer reads the info.dat inside each song package dropped onto its
window and proposes a name made of the song author, the song name and the
difficulty levels. The values can be corrected before the checked files
are renamed, each in its own folder and never over an existing file.

vorsk-rename does the same from a terminal, for scripts and machines without
a desktop: it proposes the names, renames with --apply, writes a JSON record
with --json, and undoes a recorded run with --revert.]])
set(CPACK_PACKAGE_HOMEPAGE_URL "${VORSK_HOMEPAGE}")
if(NOT CPACK_PACKAGE_CONTACT)
  set(CPACK_PACKAGE_CONTACT "Vorsk contributors")
endif()
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
# dpkg-shlibdeps (from dpkg-dev) names the packages of the libraries the
# program links, with the versions it needs.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
include(CPack)
