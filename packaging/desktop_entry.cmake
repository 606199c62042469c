# Run at install time, when the prefix is known for certain (cpack and
# `cmake --install --prefix` both set it only then): the menu entry's Exec
# names the program by its full path.
# Needs entry_source, entry_built and entry_bindir.
file(READ "${entry_source}" entry)
set(exec "Exec=${CMAKE_INSTALL_PREFIX}/${entry_bindir}/trullevipp")
string(REPLACE "\nExec=trullevipp\n" "\n${exec}\n" entry "${entry}")
string(FIND "${entry}" "\n${exec}\n" found)
if(found EQUAL -1)
  message(FATAL_ERROR "${entry_source} has no line Exec=trullevipp to complete")
endif()
file(WRITE "${entry_built}" "${entry}")
