# The hardening distributions give their own packages: a position independent
# executable, full RELRO, the stack protector and _FORTIFY_SOURCE. Everything
# that links trullevipp_hardening gets it, the game and its tests alike.
include(CheckCXXCompilerFlag)
include(CheckPIESupported)

add_library(trullevipp_hardening INTERFACE)

if(TRULLEVIPP_HARDENING AND CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  check_pie_supported()
  set(CMAKE_POSITION_INDEPENDENT_CODE ON)

  target_compile_options(trullevipp_hardening INTERFACE
    -fstack-protector-strong
    # Fortification needs the optimiser's knowledge of object sizes. A compiler
    # or C library without level 3 treats it as 2; -U first because some
    # compilers define it on their own and a redefinition warns.
    "$<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:-U_FORTIFY_SOURCE;-D_FORTIFY_SOURCE=3>")

  check_cxx_compiler_flag(-fstack-clash-protection TRULLEVIPP_HAS_STACK_CLASH_PROTECTION)
  if(TRULLEVIPP_HAS_STACK_CLASH_PROTECTION)
    target_compile_options(trullevipp_hardening INTERFACE -fstack-clash-protection)
  endif()

  if(CMAKE_EXECUTABLE_FORMAT STREQUAL "ELF")
    target_link_options(trullevipp_hardening INTERFACE LINKER:-z,relro LINKER:-z,now)
  elseif(WIN32)
    # MinGW-w64's C library has neither the stack protector's guard nor the
    # fortified functions; GCC's libssp has both, and linked statically it
    # costs no DLL. The PE counterparts of PIE: a relocatable image at a
    # random (high) address, and data that cannot run.
    target_link_options(trullevipp_hardening INTERFACE
      -fstack-protector-strong LINKER:--dynamicbase,--nxcompat,--high-entropy-va)
  endif()
endif()
