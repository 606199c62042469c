# Run by CPack once the installer's files are staged (CPACK_PRE_BUILD_SCRIPTS):
# the uninstaller's Delete and RMDir lines as CPack writes them, in a fixed
# order. CPack's own follow the order in which the file system lists the
# files, which differs between file systems, and so would the uninstaller.
file(GLOB_RECURSE entries LIST_DIRECTORIES true RELATIVE "${CPACK_TEMPORARY_DIRECTORY}"
  "${CPACK_TEMPORARY_DIRECTORY}/*")
set(CPACK_NSIS_DELETE_FILES "")
set(directories "")
foreach(entry IN LISTS entries)
  string(REPLACE "/" "\\" name "${entry}")
  string(APPEND CPACK_NSIS_DELETE_FILES "  Delete \"$INSTDIR\\${name}\"\n")
  if(IS_DIRECTORY "${CPACK_TEMPORARY_DIRECTORY}/${entry}")
    list(APPEND directories "${name}")
  endif()
endforeach()
# A folder after the folders inside it.
list(SORT directories ORDER DESCENDING)
set(CPACK_NSIS_DELETE_DIRECTORIES "")
foreach(name IN LISTS directories)
  string(APPEND CPACK_NSIS_DELETE_DIRECTORIES "  RMDir \"$INSTDIR\\${name}\"\n")
endforeach()
