# Windows programs: each game is a GUI program; each program (the games and
# zeltiles' music player) carries an icon, its version information and its
# manifest. WINDOWS_ICON_DIR holds <game>.ico, packed by make_ico.py from the
# pictures the native build's icongen draws (scripts/build-windows).
set(WINDOWS_ICON_DIR "" CACHE PATH "Folder with each game's .ico")

set(windows_game_descriptions
  "zeltiles|zeltiles, a 2D run-and-gun platformer|zeltiles"
  "krellshot|krellshot, a side-view 3D shooter|krellshot"
  "rolvane|rolvane, a 3D ball side-scroller|rolvane"
  "tfmxplay|tfmxplay, the music player zeltiles starts|zeltiles")
foreach(entry IN LISTS windows_game_descriptions)
  string(REPLACE "|" ";" parts "${entry}")
  list(GET parts 0 RC_GAME)
  list(GET parts 1 RC_DESCRIPTION)
  list(GET parts 2 icon)
  if(NOT TARGET ${RC_GAME})
    continue()
  endif()
  if(NOT RC_GAME STREQUAL "tfmxplay")
    set_target_properties(${RC_GAME} PROPERTIES WIN32_EXECUTABLE ON)
  endif()
  set(RC_MANIFEST "${CMAKE_BINARY_DIR}/resources/${RC_GAME}.manifest")
  configure_file(${CMAKE_CURRENT_LIST_DIR}/program.manifest.in ${RC_MANIFEST} @ONLY)
  set(RC_ICON "${WINDOWS_ICON_DIR}/${icon}.ico")
  if(NOT EXISTS "${RC_ICON}")
    message(WARNING "${RC_GAME}.exe is built without an icon: no ${RC_ICON}")
    continue()
  endif()
  configure_file(${CMAKE_CURRENT_LIST_DIR}/game.rc.in ${CMAKE_BINARY_DIR}/resources/${RC_GAME}.rc @ONLY)
  target_sources(${RC_GAME} PRIVATE ${CMAKE_BINARY_DIR}/resources/${RC_GAME}.rc)
endforeach()
