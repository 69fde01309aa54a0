# OBSP maps: the container, the writer, the entity text and the mesh reader's
# logic. No scene or GL dependency, so tools and tests link it alone.
add_library(krellshot_obsp STATIC
  ${CMAKE_CURRENT_LIST_DIR}/obspRecords.cpp
  ${CMAKE_CURRENT_LIST_DIR}/obspMapLoader.cpp
  ${CMAKE_CURRENT_LIST_DIR}/obspWriter.cpp
  ${CMAKE_CURRENT_LIST_DIR}/obspEntityText.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GLFileOBSPTextures.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GLFileOBSPLightmaps.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GLFileOBSPTree.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GLFileOBSPBuild.cpp)
target_include_directories(krellshot_obsp PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(krellshot_obsp PUBLIC common)

add_project_test(krellshot_obsp_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/tests/obsp_test_maps.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/obsp_container_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/obsp_reader_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/obsp_entity_test.cpp
  LIBS krellshot_obsp)

add_fuzz_target(krellshot_obsp_fuzz
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/fuzz/obsp_fuzz.cpp
  LIBS krellshot_obsp
  CORPUS ${CMAKE_CURRENT_LIST_DIR}/fuzz/obsp_corpus)

add_project_benchmark(krellshot_obsp_bench
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench/obsp_bench.cpp ${CMAKE_CURRENT_LIST_DIR}/tests/obsp_test_maps.cpp
  LIBS krellshot_obsp)
if(TARGET krellshot_obsp_bench)
  target_include_directories(krellshot_obsp_bench PRIVATE ${CMAKE_CURRENT_LIST_DIR}/tests)
  target_compile_definitions(krellshot_obsp_bench PRIVATE
    OBSP_BENCH_DEFAULT_MAP="${DIST_DIR}/krellshot/maps/newmap.obsp")
endif()

# The mesh reader registered in the scene library: needs scene_core.
if(TARGET scene_core)
  add_library(krellshot_obsp_scene STATIC ${CMAKE_CURRENT_LIST_DIR}/GLFileOBSP.cpp)
  target_link_libraries(krellshot_obsp_scene PUBLIC krellshot_obsp scene_core)
  add_project_test(krellshot_obsp_scene_tests
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/obsp_scene_test.cpp ${CMAKE_CURRENT_LIST_DIR}/tests/obsp_test_maps.cpp
    LIBS krellshot_obsp_scene)
else()
  message(STATUS "krellshot_obsp_scene skipped: needs the scene component (library scene_core)")
endif()

# The compiled level drawn offscreen (EGL, no display needed).
if(TARGET scene_render AND TARGET krellshot_obsp_scene)
  add_project_test(krellshot_obsp_render_tests
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/obsp_render_test.cpp
    LIBS krellshot_obsp_scene scene_render
    OFFSCREEN)
  if(TARGET krellshot_obsp_render_tests)
    target_compile_definitions(krellshot_obsp_render_tests PRIVATE OBSP_GAME_DIR="${DIST_DIR}/krellshot")
  endif()
endif()
