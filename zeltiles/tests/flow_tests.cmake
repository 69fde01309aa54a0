# Tests of the flow modules. Included from flow.cmake.
set(FLOW_TESTS_DIR ${CMAKE_CURRENT_LIST_DIR})
set(FLOW_TLMAKE_DIR ${CMAKE_SOURCE_DIR}/tools/tlmake)

add_project_test(flow_tests
  SOURCES
    ${FLOW_TESTS_DIR}/engine_fixture.cpp
    ${FLOW_TESTS_DIR}/flow_drawing_test.cpp
    ${FLOW_TESTS_DIR}/flow_curtain_test.cpp
    ${FLOW_TESTS_DIR}/flow_music_test.cpp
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

# The tool that recorded data/playthrough.keys; built on demand only.
add_executable(zeltiles_autopilot EXCLUDE_FROM_ALL ${FLOW_TESTS_DIR}/playthrough_autopilot.cpp)
target_link_libraries(zeltiles_autopilot PRIVATE zeltiles_core)
