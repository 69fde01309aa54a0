# Tests of the flow modules. Included from flow.cmake.
set(FLOW_TESTS_DIR ${CMAKE_CURRENT_LIST_DIR})
set(FLOW_TLMAKE_DIR ${CMAKE_SOURCE_DIR}/tools/tlmake)

# The music player tests start POSIX shell scripts as fake players (a web
# page starts no programs).
set(FLOW_MUSIC_TEST ${FLOW_TESTS_DIR}/flow_music_test.cpp)
if(WIN32 OR EMSCRIPTEN)
  set(FLOW_MUSIC_TEST)
endif()
add_project_test(flow_tests
  SOURCES
    ${FLOW_TESTS_DIR}/engine_fixture.cpp
    ${FLOW_TESTS_DIR}/flow_drawing_test.cpp
    ${FLOW_TESTS_DIR}/flow_curtain_test.cpp
    ${FLOW_MUSIC_TEST}
    ${FLOW_TESTS_DIR}/flow_title_test.cpp
  LIBS zeltiles_core)

# Runs of the built game: they need the program and the built content.
if(NOT "content" IN_LIST COMPONENTS)
  return()
endif()
add_project_test(flow_run_tests
  SOURCES
    ${FLOW_TESTS_DIR}/engine_fixture.cpp
    ${FLOW_TESTS_DIR}/flow_run_support.cpp
    ${FLOW_TESTS_DIR}/flow_run_test.cpp
    ${FLOW_TESTS_DIR}/flow_level_test.cpp
    ${FLOW_TESTS_DIR}/flow_content_test.cpp
    ${FLOW_TLMAKE_DIR}/level_source.cpp
  LIBS zeltiles_core)
if(TARGET flow_run_tests)
  target_include_directories(flow_run_tests PRIVATE ${FLOW_TESTS_DIR} ${FLOW_TLMAKE_DIR})
  target_compile_definitions(flow_run_tests PRIVATE
    ZELTILES_EXE="$<TARGET_FILE:zeltiles>"
    ZELTILES_DIST="${DIST_DIR}/zeltiles"
    ZELTILES_GOLDEN_DIR="${FLOW_TESTS_DIR}/golden"
    ZELTILES_PLAYTHROUGH="${FLOW_TESTS_DIR}/data/playthrough.keys")
  # The content folder defines zeltiles_dist after this one.
  add_dependencies(flow_run_tests zeltiles zeltiles_dist)
endif()

# The built game played in this process under an allocation counter.
add_project_test(zeltiles_allocation_tests
  SOURCES ${FLOW_TESTS_DIR}/allocation_test.cpp ${FLOW_TESTS_DIR}/headless_playthrough.cpp
  LIBS zeltiles_core common_allocation_count)
if(TARGET zeltiles_allocation_tests)
  target_compile_definitions(zeltiles_allocation_tests PRIVATE
    ZELTILES_DIST="${DIST_DIR}/zeltiles"
    ZELTILES_PLAYTHROUGH="${FLOW_TESTS_DIR}/data/playthrough.keys")
  add_dependencies(zeltiles_allocation_tests zeltiles zeltiles_dist)
endif()

# The tool that recorded data/playthrough.keys; built on demand only.
add_executable(zeltiles_autopilot EXCLUDE_FROM_ALL ${FLOW_TESTS_DIR}/playthrough_autopilot.cpp)
target_link_libraries(zeltiles_autopilot PRIVATE zeltiles_core)

# The game in a real window on an X server of its own, driven by real key
# events (xdotool).
if(BUILD_TESTING AND Python3_FOUND)
  add_test(NAME zeltiles_play.real_window
    COMMAND ${Python3_EXECUTABLE} ${FLOW_TESTS_DIR}/real_window.py
            $<TARGET_FILE:zeltiles> ${DIST_DIR}/zeltiles ${CMAKE_CURRENT_BINARY_DIR}/real_window)
  set_tests_properties(zeltiles_play.real_window PROPERTIES LABELS display TIMEOUT 600)
endif()

# The SDL keyboard in a focused window, on a display of its own.
if(BUILD_TESTING)
  add_executable(keyboard_window_tests ${FLOW_TESTS_DIR}/keyboard_window_test.cpp)
  target_link_libraries(keyboard_window_tests
    PRIVATE zeltiles_core zeltiles_window_test_support PkgConfig::SDL2 GTest::gtest GTest::gtest_main)
  run_on_private_display(keyboard_window_tests)
  gtest_discover_tests(keyboard_window_tests
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    PROPERTIES LABELS display
    DISCOVERY_TIMEOUT 60)
endif()
