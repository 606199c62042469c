# Run by CPack after it has written its packages: a Debian package whose
# Depends misses a library the game links is removed again, and CPack fails.
# check_depends.sh says on a line of its own what is missing.
foreach(package IN LISTS CPACK_PACKAGE_FILES)
  if(package MATCHES "\\.deb$")
    execute_process(COMMAND "${CPACK_TRULLEVIPP_CHECK_DEPENDS}" "${package}" RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
      file(REMOVE "${package}")
      message(FATAL_ERROR "no package written: its Depends misses libraries the game links")
    endif()
  endif()
endforeach()
