# The level, the hero, the laser and the enemies, added to the engine's
# library; their tests, fuzz target and benchmark. Included by
# zeltiles/CMakeLists.txt after zeltiles_core is defined.
set(ACTORS_DIR ${CMAKE_CURRENT_LIST_DIR})

target_sources(zeltiles_core PRIVATE
  ${ACTORS_DIR}/level_file.cpp
  ${ACTORS_DIR}/level.cpp
  ${ACTORS_DIR}/zelvoran.cpp
  ${ACTORS_DIR}/Weaponry.cpp
  ${ACTORS_DIR}/Aliens.cpp)

# Tests build their levels from text with the level compiler's source
# translator, compiled in directly so they do not depend on tools/.
set(ACTORS_TLMAKE_DIR ${CMAKE_SOURCE_DIR}/tools/tlmake)

add_project_test(actors_tests
  SOURCES
    ${ACTORS_DIR}/tests/actors_test_support.cpp
    ${ACTORS_DIR}/tests/level_test.cpp
    ${ACTORS_DIR}/tests/hero_test.cpp
    ${ACTORS_DIR}/tests/weapon_test.cpp
    ${ACTORS_DIR}/tests/aliens_test.cpp
    ${ACTORS_DIR}/tests/actors_playthrough_test.cpp
    ${ACTORS_DIR}/tests/actors_step_test.cpp
    ${ACTORS_DIR}/tests/input_rules_test.cpp
    ${ACTORS_DIR}/tests/actors_draw_test.cpp
    ${ACTORS_DIR}/tests/actors_trace_test.cpp
    ${ACTORS_DIR}/tests/engine_fixture.cpp
    ${ACTORS_TLMAKE_DIR}/level_source.cpp
  LIBS zeltiles_core)
if(TARGET actors_tests)
  target_include_directories(actors_tests PRIVATE ${ACTORS_DIR} ${ACTORS_TLMAKE_DIR})
endif()

add_fuzz_target(level_fuzz
  SOURCES ${ACTORS_DIR}/fuzz/level_fuzz.cpp
  LIBS zeltiles_core
  CORPUS ${ACTORS_DIR}/fuzz/level_corpus)
if(TARGET level_fuzz)
  target_include_directories(level_fuzz PRIVATE ${ACTORS_DIR})
endif()

add_project_benchmark(actors_bench
  SOURCES ${ACTORS_DIR}/bench/actors_bench.cpp ${ACTORS_TLMAKE_DIR}/level_source.cpp
  LIBS zeltiles_core)
if(TARGET actors_bench)
  target_include_directories(actors_bench PRIVATE ${ACTORS_DIR} ${ACTORS_TLMAKE_DIR})
endif()
