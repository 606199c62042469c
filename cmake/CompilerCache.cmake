# Every compile goes through Debian's ccache where it is installed. Its cache
# lives beside the third-party libraries' (scripts/third-party.sh), outside the
# clone, so a fresh clone on a machine that has built the game before compiles
# little; it is bounded by TRULLEVIPP_CCACHE_SIZE. CCACHE_DISABLE=1 in the
# environment of a build compiles everything afresh.
option(TRULLEVIPP_CCACHE "Compile through ccache where it is installed" ON)
set(TRULLEVIPP_CCACHE_SIZE 2G CACHE STRING "The most the compiler cache may hold")

find_program(TRULLEVIPP_CCACHE_PROGRAM ccache)
if(NOT TRULLEVIPP_CCACHE)
  message(STATUS "Compiler cache: off")
  return()
elseif(CMAKE_CXX_COMPILER_LAUNCHER)
  message(STATUS "Compiler cache: none, CMAKE_CXX_COMPILER_LAUNCHER is ${CMAKE_CXX_COMPILER_LAUNCHER}")
  return()
elseif(NOT TRULLEVIPP_CCACHE_PROGRAM)
  message(STATUS "Compiler cache: none, ccache is not installed")
  return()
endif()

execute_process(COMMAND ${PROJECT_SOURCE_DIR}/scripts/lib/cache-folder.sh
  OUTPUT_VARIABLE cache_root OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
set(ccache_settings CCACHE_DIR=${cache_root}/ccache CCACHE_MAXSIZE=${TRULLEVIPP_CCACHE_SIZE})
# Paths inside the source tree are hashed relative to the build, so that every
# clone shares the cache. The compiler then sees relative paths, which would
# slip past the Debian package's -ffile-prefix-map: that build keeps its
# command line exactly as it is without ccache.
if(NOT TRULLEVIPP_DEBIAN_PACKAGE)
  list(APPEND ccache_settings CCACHE_BASEDIR=${PROJECT_SOURCE_DIR})
endif()
# The bound is written into the cache's own settings too, so that ccache keeps
# it whoever calls it next.
execute_process(COMMAND ${CMAKE_COMMAND} -E env ${ccache_settings} ${TRULLEVIPP_CCACHE_PROGRAM}
  --max-size=${TRULLEVIPP_CCACHE_SIZE} OUTPUT_QUIET)
find_program(TRULLEVIPP_ENV env REQUIRED)
foreach(language C CXX)
  set(CMAKE_${language}_COMPILER_LAUNCHER ${TRULLEVIPP_ENV} ${ccache_settings} ${TRULLEVIPP_CCACHE_PROGRAM})
endforeach()
message(STATUS "Compiler cache: ${cache_root}/ccache, at most ${TRULLEVIPP_CCACHE_SIZE}")
