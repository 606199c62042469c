# Run by CPack after it has written its packages: a Debian package whose
# Depends misses a library the game links is removed again, and CPack fails.
foreach(package IN LISTS CPACK_PACKAGE_FILES)
  if(package MATCHES "\\.deb$")
    execute_process(COMMAND "${CPACK_TRULLEVIPP_CHECK_DEPENDS}" "${package}"
      RESULT_VARIABLE status ERROR_VARIABLE reason)
    if(NOT status EQUAL 0)
      file(REMOVE "${package}")
      string(STRIP "${reason}" reason)
      message(FATAL_ERROR "${reason}; no package written")
    endif()
  endif()
endforeach()
