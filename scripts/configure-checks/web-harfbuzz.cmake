# What the configure checks of harfbuzz for web found, to answer them without
# compiling (scripts/third-party.sh). Written by
# `scripts/third-party.sh --record-checks web`; used only as made for:
# made for toolchain: binaryen 108-1, clang-14 1:14.0.6-12, emscripten 3.1.6~dfsg-5, lld-14 1:14.0.6-12, llvm-14 1:14.0.6-12, cmake version 3.25.1
# made for source: harfbuzz 6.0.0+dfsg-3, files sha256 c1a2e4a1ed053a82
# made for argument: -G
# made for argument: Unix Makefiles
# made for argument: -DCMAKE_BUILD_TYPE=Release
# made for argument: -DBUILD_SHARED_LIBS=OFF
# made for argument: -DCMAKE_INSTALL_PREFIX=<prefix>
# made for argument: -DCMAKE_PREFIX_PATH=<prefix>
# made for argument: -DCMAKE_FIND_ROOT_PATH=<prefix>
# made for argument: -DCMAKE_PROJECT_INCLUDE=<work>/harfbuzz-file-names.cmake
# made for argument: -DCMAKE_CXX_FLAGS_RELEASE=-O2 -DNDEBUG
# made for argument: -DCMAKE_CXX_FLAGS=-DHB_TINY
# made for argument: -DHB_HAVE_FREETYPE=ON
# made for argument: -DHB_BUILD_SUBSET=OFF
# made for argument: -DHB_HAVE_GLIB=OFF
# made for argument: -DHB_HAVE_ICU=OFF
# made for argument: -DHB_HAVE_GOBJECT=OFF
# made for argument: -DHB_HAVE_INTROSPECTION=OFF
# made for library: freetype, files sha256 7fbd8105770ff290
set(CMAKE_HAVE_LIBC_PTHREAD "1" CACHE INTERNAL "Test CMAKE_HAVE_LIBC_PTHREAD")
set(COMPILER_SUPPORTS_CXX11 "1" CACHE INTERNAL "Test COMPILER_SUPPORTS_CXX11")
set(CXX_SUPPORTS_FLAG_BSYMB_FUNCS "1" CACHE INTERNAL "Test CXX_SUPPORTS_FLAG_BSYMB_FUNCS")
set(HAVE_ATEXIT "1" CACHE INTERNAL "Have function atexit")
set(HAVE_FT_DONE_MM_VAR "1" CACHE INTERNAL "Have function FT_Done_MM_Var")
set(HAVE_FT_GET_VAR_BLEND_COORDINATES "1" CACHE INTERNAL "Have function FT_Get_Var_Blend_Coordinates")
set(HAVE_FT_SET_VAR_BLEND_COORDINATES "1" CACHE INTERNAL "Have function FT_Set_Var_Blend_Coordinates")
set(HAVE_GETPAGESIZE "1" CACHE INTERNAL "Have function getpagesize")
set(HAVE_ISATTY "1" CACHE INTERNAL "Have function isatty")
set(HAVE_MMAP "1" CACHE INTERNAL "Have function mmap")
set(HAVE_MPROTECT "1" CACHE INTERNAL "Have function mprotect")
set(HAVE_STDBOOL_H "1" CACHE INTERNAL "Have include stdbool.h")
set(HAVE_SYSCONF "1" CACHE INTERNAL "Have function sysconf")
set(HAVE_SYS_MMAN_H "1" CACHE INTERNAL "Have include sys/mman.h")
set(HAVE_UNISTD_H "1" CACHE INTERNAL "Have include unistd.h")
