# Runs at install time (install(CODE) in CMakeLists.txt): writes a game's
# menu entry naming the installed program by its full path, and installs it.
# In: DESKTOP_TEMPLATE, DESKTOP_WORK_DIR, GAME_NAME, GAME_PROGRAM_DIR and the
# install's own CMAKE_INSTALL_PREFIX (and DESTDIR, when packaging).
get_filename_component(prefix "${CMAKE_INSTALL_PREFIX}" ABSOLUTE)
set(GAME_PROGRAM "${prefix}/${GAME_PROGRAM_DIR}/${GAME_NAME}")

# Exec wants a path with spaces or shell characters in double quotes, with
# " ` $ and \ escaped by a backslash inside; then every backslash is doubled,
# the file's own escape for strings (TryExec gets only that one).
set(GAME_EXEC "${GAME_PROGRAM}")
if(GAME_PROGRAM MATCHES "[] \t\"'\\\\><~|&;$*?#()`[]")
  string(REGEX REPLACE "([\"`$\\\\])" "\\\\\\1" quoted "${GAME_PROGRAM}")
  string(REPLACE "\\" "\\\\" quoted "${quoted}")
  set(GAME_EXEC "\"${quoted}\"")
endif()
string(REPLACE "\\" "\\\\" GAME_PROGRAM "${GAME_PROGRAM}")

# One work folder per destination, so two installs at once (a package and a
# test prefix) never write the same file.
string(MD5 destination_key "$ENV{DESTDIR}${prefix}")
set(entry "${DESKTOP_WORK_DIR}/${destination_key}/${GAME_NAME}.desktop")
configure_file("${DESKTOP_TEMPLATE}" "${entry}" @ONLY)
file(INSTALL DESTINATION "${CMAKE_INSTALL_PREFIX}/share/applications" TYPE FILE FILES "${entry}")
