# The Windows game: a GUI program (no console window) whose WinMain comes from
# SDL2main, linked so that it needs no DLL beyond those every Windows has.
target_sources(trullevipp PRIVATE
  src/platform/frame_loop_desktop.cpp
  src/platform/failure_report_message_box.cpp)
set_target_properties(trullevipp PROPERTIES WIN32_EXECUTABLE ON)
# SDL2main first: its WinMain calls the game's main, renamed SDL_main by SDL.h.
target_link_libraries(trullevipp PRIVATE SDL2::SDL2main)
# The C and C++ runtimes and winpthread go into the executable, so no MinGW
# DLL has to be shipped beside it or found on the player's machine.
target_link_options(trullevipp PRIVATE -static -static-libgcc -static-libstdc++)
# The same source gives the same executable in any folder and at any time: no
# build folder in it (assertions' file names) and no link time in its header.
foreach(target trullevipp_core trullevipp)
  target_compile_options(${target} PRIVATE
    -ffile-prefix-map=${PROJECT_SOURCE_DIR}/= -ffile-prefix-map=${PROJECT_BINARY_DIR}/=)
endforeach()
target_link_options(trullevipp PRIVATE LINKER:--no-insert-timestamp)
