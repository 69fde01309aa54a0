# Warnings, sanitizers and the helpers every folder uses to declare tests,
# fuzz targets and benchmarks.
find_package(PkgConfig REQUIRED)

add_compile_options(-Wall -Wextra)

if(SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

if(BUILD_FUZZERS)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "BUILD_FUZZERS needs clang: configure with CC=clang CXX=clang++")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

# add_project_test(NAME SOURCES a.cpp b.cpp LIBS lib1 lib2 [LABELS l] [NEEDS_DISPLAY])
# One GoogleTest executable; its cases are registered with CTest one by one.
function(add_project_test name)
  if(NOT BUILD_TESTING)
    return()
  endif()
  cmake_parse_arguments(T "NEEDS_DISPLAY" "" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main)
  set(labels ${T_LABELS})
  set(lock "")
  if(T_NEEDS_DISPLAY)
    list(APPEND labels display)
    # Without a window manager a window takes the keyboard focus when it
    # opens, and SDL drops keys and pad events of a window without it: tests
    # on the shared display never run side by side.
    set(lock RESOURCE_LOCK x_keyboard_focus)
  endif()
  gtest_discover_tests(${name}
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    PROPERTIES LABELS "${labels}" ${lock}
    DISCOVERY_TIMEOUT 60)
endfunction()

# add_fuzz_target(NAME SOURCES f.cpp LIBS lib CORPUS dir)
# With BUILD_FUZZERS it is a libFuzzer binary; otherwise it is linked with a
# small driver that replays the corpus, and that replay runs as a test.
function(add_fuzz_target name)
  cmake_parse_arguments(F "" "CORPUS" "SOURCES;LIBS" ${ARGN})
  if(BUILD_FUZZERS)
    add_executable(${name} ${F_SOURCES})
    target_link_libraries(${name} PRIVATE ${F_LIBS})
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  else()
    add_executable(${name} ${F_SOURCES} ${CMAKE_SOURCE_DIR}/common/src/fuzz_replay_main.cpp)
    target_link_libraries(${name} PRIVATE ${F_LIBS})
    if(BUILD_TESTING AND F_CORPUS)
      add_test(NAME ${name}.corpus COMMAND ${name} ${F_CORPUS})
      set_tests_properties(${name}.corpus PROPERTIES LABELS fuzz-replay)
    endif()
  endif()
endfunction()

# add_project_benchmark(NAME SOURCES b.cpp LIBS lib)
function(add_project_benchmark name)
  if(NOT BUILD_BENCHMARKS)
    return()
  endif()
  cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
  find_package(benchmark REQUIRED)
  add_executable(${name} ${B_SOURCES})
  target_link_libraries(${name} PRIVATE ${B_LIBS} benchmark::benchmark)
endfunction()
