# What the configure checks of sdl2_ttf for web found, to answer them without
# compiling (scripts/third-party.sh). Written by
# `scripts/third-party.sh --record-checks web`; used only as made for:
# made for toolchain: binaryen 108-1, clang-14 1:14.0.6-12, emscripten 3.1.6~dfsg-5, lld-14 1:14.0.6-12, llvm-14 1:14.0.6-12, cmake version 3.25.1
# made for source: libsdl2-ttf 2.20.1+dfsg-2, files sha256 7b34992446e390f6
# made for argument: -G
# made for argument: Unix Makefiles
# made for argument: -DCMAKE_BUILD_TYPE=Release
# made for argument: -DBUILD_SHARED_LIBS=OFF
# made for argument: -DCMAKE_INSTALL_PREFIX=<prefix>
# made for argument: -DCMAKE_PREFIX_PATH=<prefix>
# made for argument: -DCMAKE_FIND_ROOT_PATH=<prefix>
# made for argument: -DCMAKE_PROJECT_INCLUDE=<work>/sdl2_ttf-file-names.cmake
# made for argument: -DCMAKE_C_FLAGS_RELEASE=-O2 -mbulk-memory -DNDEBUG
# made for argument: -DSDL2TTF_VENDORED=OFF
# made for argument: -DSDL2TTF_HARFBUZZ=ON
# made for argument: -DSDL2TTF_SAMPLES=OFF
# made for library: sdl2, files sha256 3deca1caa4fa29bd
# made for library: freetype, files sha256 7fbd8105770ff290
# made for library: harfbuzz, files sha256 56954648e2983eb7
set(LIBC_IS_GLIBC "" CACHE INTERNAL "Have symbol __GLIBC__")
