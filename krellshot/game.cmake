# The game: the data module and its handlers (krellshot_game, no SDL or GL),
# the program with its viewer, and their tests. Needs the scene component.
if(NOT TARGET scene_dce OR NOT TARGET scene_viewer OR NOT TARGET krellshot_obsp_scene OR NOT TARGET scene_effects_render)
  message(STATUS "krellshot game skipped: needs scene_core, scene_dce, scene_viewer, scene_effects_render")
  return()
endif()

add_library(krellshot_game STATIC
  ${CMAKE_CURRENT_LIST_DIR}/Unit1.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Unit1_bots.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Unit1_controls.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Unit1_entities.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Unit1_lights.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Unit1_model.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Unit1_movement.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Unit1_timers.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Unit1_trace.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Unit1_weapons.cpp
  ${CMAKE_CURRENT_LIST_DIR}/config_file.cpp
  ${CMAKE_CURRENT_LIST_DIR}/input_script.cpp
  ${CMAKE_CURRENT_LIST_DIR}/run_options.cpp)
target_include_directories(krellshot_game PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(krellshot_game PUBLIC scene_core scene_dce scene_effects krellshot_obsp common)

# The program's run (viewer, loop, replays), shared by the program and its bench.
add_library(krellshot_run STATIC ${CMAKE_CURRENT_LIST_DIR}/Unit1_run.cpp)
target_link_libraries(krellshot_run PUBLIC krellshot_game PRIVATE krellshot_obsp_scene scene_viewer scene_render
                      scene_effects_render)

if(EMSCRIPTEN)
  # In a page: one frame of the paced loop per browser frame.
  add_executable(krellshot ${CMAKE_CURRENT_LIST_DIR}/krellshot_main_web.cpp)
  target_link_libraries(krellshot PRIVATE krellshot_run platform_sdl)
  web_page_program(krellshot)
else()
  add_executable(krellshot ${CMAKE_CURRENT_LIST_DIR}/krellshot_main.cpp)
  target_link_libraries(krellshot PRIVATE krellshot_run platform_sdl)
endif()
set_target_properties(krellshot PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${DIST_DIR}/krellshot)
set(krellshot_game_dir ${DIST_DIR}/krellshot)

# Logic without any file.
add_project_test(krellshot_logic_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/tests/unit1_entities_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/config_file_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/unit1_controls_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/unit1_lights_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/input_script_test.cpp
  LIBS krellshot_game common_test_support)

# The data module with the real models and map, no display.
add_project_test(krellshot_game_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/tests/unit1_game_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/unit1_weapons_game_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/unit1_bots_game_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/unit1_lights_game_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/unit1_materials_game_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/unit1_fixture_map_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/obsp_test_maps.cpp
  LIBS krellshot_game krellshot_obsp_scene)
if(TARGET krellshot_game_tests)
  target_compile_definitions(krellshot_game_tests PRIVATE KRELLSHOT_GAME_DIR="${krellshot_game_dir}")
endif()

# The program's loop paced by a fake clock, headless.
add_project_test(krellshot_run_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/tests/unit1_run_pace_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/run_seed_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/run_fault_test.cpp
  LIBS krellshot_run)
if(TARGET krellshot_run_tests)
  target_compile_definitions(krellshot_run_tests PRIVATE KRELLSHOT_GAME_DIR="${krellshot_game_dir}")
endif()

# Steady play under an allocation counter, headless.
add_project_test(krellshot_allocation_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/tests/unit1_run_allocation_test.cpp
  LIBS krellshot_run common_allocation_count)
if(TARGET krellshot_allocation_tests)
  target_compile_definitions(krellshot_allocation_tests PRIVATE
    KRELLSHOT_GAME_DIR="${krellshot_game_dir}"
    KRELLSHOT_COURSE="${CMAKE_CURRENT_LIST_DIR}/tests/full_course.input")
endif()

# The game's folder (models, map, textures) is made by content/, which is
# configured after this folder.
function(krellshot_game_test_dependencies)
  foreach(target krellshot_game_tests krellshot_run_tests krellshot_allocation_tests krellshot_bench)
    if(TARGET ${target} AND TARGET krellshot_dist)
      add_dependencies(${target} krellshot_dist)
    endif()
  endforeach()
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL krellshot_game_test_dependencies)

# The program itself: the whole course in a window, a missing model, real input.
if(BUILD_TESTING)
  find_package(Python3 COMPONENTS Interpreter)
  if(Python3_FOUND)
    add_test(NAME krellshot_play.missing_model
      COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/tests/missing_model.py
              $<TARGET_FILE:krellshot> ${CMAKE_CURRENT_BINARY_DIR}/missing_model)
    set_tests_properties(krellshot_play.missing_model PROPERTIES TIMEOUT 300)
    # The whole course: both ends, every bot, the camera never looking through the map.
    add_test(NAME krellshot_play.full_course
      COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/tests/full_course.py
              $<TARGET_FILE:krellshot> ${CMAKE_CURRENT_LIST_DIR}/tests/full_course.input
              ${CMAKE_SOURCE_DIR}/content/krellshot/maps/newmap.map ${CMAKE_CURRENT_BINARY_DIR}/full_course)
    set_tests_properties(krellshot_play.full_course PROPERTIES LABELS display TIMEOUT 1800)
    # Real key and mouse events in a real window (xdotool on a display of its own).
    add_test(NAME krellshot_play.real_window
      COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/tests/window_play.py
              $<TARGET_FILE:krellshot> ${CMAKE_CURRENT_BINARY_DIR}/window_play)
    set_tests_properties(krellshot_play.real_window PROPERTIES LABELS display TIMEOUT 900)
    # Alt+Enter under a window manager, the mouse untouched: the aim stays.
    add_test(NAME krellshot_play.display_switch
      COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/tests/display_switch_play.py
              $<TARGET_FILE:krellshot> ${CMAKE_CURRENT_BINARY_DIR}/display_switch)
    set_tests_properties(krellshot_play.display_switch PROPERTIES LABELS display TIMEOUT 600)
  endif()
endif()

# Frames per second and time to the first frame over the scripted course.
if(BUILD_BENCHMARKS)
  add_executable(krellshot_bench ${CMAKE_CURRENT_LIST_DIR}/bench/krellshot_bench.cpp)
  target_link_libraries(krellshot_bench PRIVATE krellshot_run common_allocation_count)
  target_compile_definitions(krellshot_bench PRIVATE
    KRELLSHOT_GAME_DIR="${krellshot_game_dir}"
    KRELLSHOT_COURSE="${CMAKE_CURRENT_LIST_DIR}/tests/full_course.input")
endif()

# The game's own text readers: input script, config.ini, entity blocks.
add_fuzz_target(krellshot_game_text_fuzz
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/fuzz/game_text_fuzz.cpp
  LIBS krellshot_game
  CORPUS ${CMAKE_CURRENT_LIST_DIR}/fuzz/game_text_corpus)

# The program's exit codes, each with its message once on stderr: a wrong
# command line 2, --help 0, a start-up error 1 (the video mode's cause on
# the same line).
add_exit_code_test(krellshot_exit.wrong_flag CODE 2 ONCE "krellshot: unknown flag \"--bogus\"" "usage: krellshot"
  COMMAND $<TARGET_FILE:krellshot> --headless --bogus)
add_exit_code_test(krellshot_exit.wrong_value CODE 2 ONCE "krellshot: --screenshot-at wants" "usage: krellshot"
  COMMAND $<TARGET_FILE:krellshot> --screenshot-at 1,,2 --screenshot-dir x)
add_exit_code_test(krellshot_exit.help CODE 0 STDOUT "usage: krellshot" COMMAND $<TARGET_FILE:krellshot> --help)
add_exit_code_test(krellshot_exit.missing_input CODE 1 ONCE "krellshot:" "missing.input"
  COMMAND $<TARGET_FILE:krellshot> --headless --frames 5 --data {empty} --input {empty}/missing.input)
add_exit_code_test(krellshot_exit.missing_data CODE 1 ONCE "krellshot:"
  COMMAND $<TARGET_FILE:krellshot> --headless --frames 5 --data {empty})
add_exit_code_test(krellshot_exit.no_display CODE 1 ONCE "krellshot:" "Unsupported video mode"
  STDOUT "krellshot: Unsupported video mode"
  ENV SDL_VIDEODRIVER=x11 UNSET DISPLAY WAYLAND_DISPLAY
  COMMAND $<TARGET_FILE:krellshot> --window --frames 5 --data ${krellshot_game_dir})
