# What the configure checks of freetype for web found, to answer them without
# compiling (scripts/third-party.sh). Written by
# `scripts/third-party.sh --record-checks web`; used only as made for:
# made for toolchain: binaryen 108-1, clang-14 1:14.0.6-12, emscripten 3.1.6~dfsg-5, lld-14 1:14.0.6-12, llvm-14 1:14.0.6-12, cmake version 3.25.1
# made for source: freetype 2.12.1+dfsg-5+deb12u4, files sha256 dbd84fa3f5bfc995
# made for argument: -G
# made for argument: Unix Makefiles
# made for argument: -DCMAKE_BUILD_TYPE=Release
# made for argument: -DBUILD_SHARED_LIBS=OFF
# made for argument: -DCMAKE_INSTALL_PREFIX=<prefix>
# made for argument: -DCMAKE_PREFIX_PATH=<prefix>
# made for argument: -DCMAKE_FIND_ROOT_PATH=<prefix>
# made for argument: -DCMAKE_PROJECT_INCLUDE=<work>/freetype-file-names.cmake
# made for argument: -DCMAKE_C_FLAGS_RELEASE=-Oz -DNDEBUG
# made for argument: -DCMAKE_CXX_FLAGS_RELEASE=-Oz -DNDEBUG
# made for argument: -DFT_DISABLE_ZLIB=ON
# made for argument: -DFT_DISABLE_BZIP2=ON
# made for argument: -DFT_DISABLE_PNG=ON
# made for argument: -DFT_DISABLE_HARFBUZZ=ON
# made for argument: -DFT_DISABLE_BROTLI=ON
# made for argument: -DCMAKE_C_FLAGS=-DFT_CONFIG_MODULES_H='<<repo>/scripts/web-libraries/freetype-modules.h>' -DFT_CONFIG_OPTIONS_H='<<repo>/scripts/web-libraries/freetype-options.h>'
set(HAVE_FCNTL_H "1" CACHE INTERNAL "Have include fcntl.h")
set(HAVE_UNISTD_H "1" CACHE INTERNAL "Have include unistd.h")
