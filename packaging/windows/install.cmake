# The Windows release: the game with its licences and a README in plain text,
# as a portable zip and as an installer (NSIS). scripts/build-windows.sh
# passes TRULLEVIPP_LICENSES, the folder where it gathered the libraries'
# licence texts from the sources they were built from, and zips what
# `cmake --install --strip` puts in a folder itself: CPack's zips carry the
# files' dates and the builder's user.
set(TRULLEVIPP_LICENSES "" CACHE PATH "Folder with the shipped libraries' licence texts")
if(NOT IS_DIRECTORY "${TRULLEVIPP_LICENSES}")
  # The game still builds (lint reads this build's compile commands); only
  # the release cannot be made without them.
  install(CODE [[message(FATAL_ERROR "TRULLEVIPP_LICENSES must name the folder of the libraries' licences (scripts/build-windows.sh)")]])
  return()
endif()

install(TARGETS trullevipp RUNTIME DESTINATION .)
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION . RENAME LICENSE.txt)
install(DIRECTORY ${TRULLEVIPP_LICENSES}/ DESTINATION licenses PATTERN FreeType-year.txt EXCLUDE)
# The credit FreeType's licence asks for names the year of the release.
file(READ ${TRULLEVIPP_LICENSES}/FreeType-year.txt FREETYPE_YEAR)
string(STRIP "${FREETYPE_YEAR}" FREETYPE_YEAR)
# In CRLF, which every Notepad shows as lines.
configure_file(${CMAKE_CURRENT_LIST_DIR}/README.txt.in ${CMAKE_CURRENT_BINARY_DIR}/README.txt @ONLY NEWLINE_STYLE CRLF)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/README.txt DESTINATION .)

set(CPACK_GENERATOR NSIS)
set(CPACK_PACKAGE_NAME trullevipp)
set(CPACK_PACKAGE_VENDOR "Trullevipp developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "clicker game in Swedish: press the grey square, buy upgrades")
# The installer's name; the zip is the same without "-setup".
set(CPACK_PACKAGE_FILE_NAME trullevipp-${PROJECT_VERSION}-windows-x86_64-setup)
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)

# For every user of the machine, in Program Files, like the games and most
# programs Windows users install: one copy, an entry in "Apps & features",
# and a Start menu entry for everyone. It asks for an administrator once.
set(CPACK_PACKAGE_INSTALL_DIRECTORY Trullevipp)
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY Trullevipp)
set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
set(CPACK_NSIS_DISPLAY_NAME Trullevipp)
set(CPACK_NSIS_PACKAGE_NAME Trullevipp)
set(CPACK_PACKAGE_EXECUTABLES trullevipp Trullevipp)
set(CPACK_NSIS_EXECUTABLES_DIRECTORY .)
set(CPACK_NSIS_INSTALLED_ICON_NAME trullevipp.exe)
set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL ON)
set(CPACK_NSIS_MODIFY_PATH OFF)
set(CPACK_NSIS_MUI_FINISHPAGE_RUN trullevipp.exe)
# A 64-bit installer for a 64-bit game: NSIS makes 32-bit ones unless told,
# and those would write to the 32-bit views of Program Files and the registry.
# No file dates in the installer: the installed files are dated when installed,
# and the same source gives the same installer.
set(CPACK_NSIS_DEFINES "Target amd64-unicode\nSetDateSave off")
# CPack's uninstaller removes the publisher's key for the game but leaves the
# publisher's own key behind, empty; this runs after the former.
set(CPACK_NSIS_DELETE_ICONS_EXTRA "DeleteRegKey /ifempty SHCTX \"Software\\${CPACK_PACKAGE_VENDOR}\"")
# The uninstaller's list of files in a fixed order, whatever the file system's.
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/uninstall_list.cmake)
# Every value reaches the installer script as written here.
set(CPACK_VERBATIM_VARIABLES ON)

include(CPack)
