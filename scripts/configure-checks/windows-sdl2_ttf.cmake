# What the configure checks of sdl2_ttf for windows found, to answer them without
# compiling (scripts/third-party.sh). Written by
# `scripts/third-party.sh --record-checks windows`; used only as made for:
# made for toolchain: binutils-mingw-w64-x86-64 2.40-2+10.4, g++-mingw-w64-x86-64-posix 12.2.0-14+deb12u1+25.2+b1, gcc-mingw-w64-x86-64-posix 12.2.0-14+deb12u1+25.2+b1, mingw-w64-x86-64-dev 10.0.0-3, cmake version 3.25.1
# made for source: libsdl2-ttf 2.20.1+dfsg-2, files sha256 223d3f6d9c9ec8be
# made for argument: -G
# made for argument: Unix Makefiles
# made for argument: -DCMAKE_BUILD_TYPE=Release
# made for argument: -DBUILD_SHARED_LIBS=OFF
# made for argument: -DCMAKE_INSTALL_PREFIX=<prefix>
# made for argument: -DCMAKE_PREFIX_PATH=<prefix>
# made for argument: -DCMAKE_FIND_ROOT_PATH=<prefix>
# made for argument: -DCMAKE_PROJECT_INCLUDE=<work>/sdl2_ttf-file-names.cmake
# made for argument: -DSDL2TTF_VENDORED=OFF
# made for argument: -DSDL2TTF_HARFBUZZ=ON
# made for argument: -DSDL2TTF_SAMPLES=OFF
# made for library: sdl2, files sha256 1ed9fc469fbef1c2
# made for library: freetype, files sha256 b7938df02ca9e5ba
# made for library: harfbuzz, files sha256 09f1d1c186931e4e
set(LIBC_IS_GLIBC "" CACHE INTERNAL "Have symbol __GLIBC__")
