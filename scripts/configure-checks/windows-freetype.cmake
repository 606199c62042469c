# What the configure checks of freetype for windows found, to answer them without
# compiling (scripts/third-party.sh). Written by
# `scripts/third-party.sh --record-checks windows`; used only as made for:
# made for toolchain: binutils-mingw-w64-x86-64 2.40-2+10.4, g++-mingw-w64-x86-64-posix 12.2.0-14+deb12u1+25.2+b1, gcc-mingw-w64-x86-64-posix 12.2.0-14+deb12u1+25.2+b1, mingw-w64-x86-64-dev 10.0.0-3, cmake version 3.25.1
# made for source: freetype 2.12.1+dfsg-5+deb12u4, files sha256 dbd84fa3f5bfc995
# made for argument: -G
# made for argument: Unix Makefiles
# made for argument: -DCMAKE_BUILD_TYPE=Release
# made for argument: -DBUILD_SHARED_LIBS=OFF
# made for argument: -DCMAKE_INSTALL_PREFIX=<prefix>
# made for argument: -DCMAKE_PREFIX_PATH=<prefix>
# made for argument: -DCMAKE_FIND_ROOT_PATH=<prefix>
# made for argument: -DCMAKE_PROJECT_INCLUDE=<work>/freetype-file-names.cmake
# made for argument: -DFT_DISABLE_ZLIB=ON
# made for argument: -DFT_DISABLE_BZIP2=ON
# made for argument: -DFT_DISABLE_PNG=ON
# made for argument: -DFT_DISABLE_HARFBUZZ=ON
# made for argument: -DFT_DISABLE_BROTLI=ON
