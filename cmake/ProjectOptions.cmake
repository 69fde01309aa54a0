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

# Window tests each run on an X server of their own (Xvfb, started and ended
# by common/test_support/window_harness.py), so they never share the keyboard
# focus and need no DISPLAY from whoever runs ctest.
set(PRIVATE_DISPLAY_LAUNCHER ${CMAKE_SOURCE_DIR}/common/test_support/on_private_display)
set(WINDOW_HARNESS_DIR ${CMAKE_SOURCE_DIR}/common/test_support)

# run_on_private_display(TARGET): the target's tests (and their discovery)
# run with DISPLAY on a display of their own.
function(run_on_private_display target)
  set_target_properties(${target} PROPERTIES CROSSCOMPILING_EMULATOR ${PRIVATE_DISPLAY_LAUNCHER})
endfunction()

# add_project_test(NAME SOURCES a.cpp b.cpp LIBS lib1 lib2 [LABELS l] [NEEDS_DISPLAY | OFFSCREEN])
# One GoogleTest executable; its cases are registered with CTest one by one.
# NEEDS_DISPLAY: the cases open windows; each runs on an X server of its own.
# OFFSCREEN: the cases draw pictures offscreen (EGL, no X server). Both carry
# the `display` label: the tests whose pictures and pace depend on the driver.
function(add_project_test name)
  cmake_parse_arguments(T "NEEDS_DISPLAY;OFFSCREEN" "" "SOURCES;LIBS;LABELS" ${ARGN})
  if(CROSS_TESTS)
    # A Windows or web build: one CTest test per program, run under the
    # emulator (Wine, Node).
    if(name IN_LIST CROSS_TESTS)
      add_executable(${name} ${T_SOURCES})
      target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main)
      set(arguments)
      if(EMSCRIPTEN)
        web_node_program(${name})
        if(WEB_CASES_NOT_RUN_${name})
          list(JOIN WEB_CASES_NOT_RUN_${name} ":" cases)
          set(arguments --gtest_filter=-${cases})
        endif()
      endif()
      add_test(NAME ${name} COMMAND ${name} ${arguments} WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
    endif()
    return()
  endif()
  if(NOT BUILD_TESTING)
    return()
  endif()
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main)
  set(labels ${T_LABELS})
  if(T_NEEDS_DISPLAY OR T_OFFSCREEN)
    list(APPEND labels display)
  endif()
  if(T_NEEDS_DISPLAY)
    run_on_private_display(${name})
  endif()
  gtest_discover_tests(${name}
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    PROPERTIES LABELS "${labels}"
    DISCOVERY_TIMEOUT 60)
endfunction()

# add_fuzz_target(NAME SOURCES f.cpp LIBS lib CORPUS dir)
# With BUILD_FUZZERS it is a libFuzzer binary; otherwise it is linked with a
# small driver that replays the corpus, and that replay runs as a test.
function(add_fuzz_target name)
  if(WIN32 OR EMSCRIPTEN)
    return()
  endif()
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

# add_exit_code_test(NAME CODE n [ONCE text...] [STDOUT text] [ENV K=V...] [UNSET VAR...] COMMAND program args...)
# Runs the program once and checks its exit code and that each ONCE text is on
# stderr exactly once, or stderr is empty without any
# (common/test_support/exit_code.py; "{empty}" in the arguments is an empty
# folder).
function(add_exit_code_test name)
  if(NOT BUILD_TESTING)
    return()
  endif()
  cmake_parse_arguments(E "" "CODE;STDOUT" "ONCE;ENV;UNSET;COMMAND" ${ARGN})
  set(options --code ${E_CODE})
  foreach(text ${E_ONCE})
    list(APPEND options --once ${text})
  endforeach()
  if(DEFINED E_STDOUT)
    list(APPEND options --stdout ${E_STDOUT})
  endif()
  foreach(pair ${E_ENV})
    list(APPEND options --env ${pair})
  endforeach()
  foreach(variable ${E_UNSET})
    list(APPEND options --unset ${variable})
  endforeach()
  add_test(NAME ${name}
    COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/common/test_support/exit_code.py ${options} -- ${E_COMMAND})
endfunction()
