# The game flow: screens, curtain, status bar, text helpers, the music
# player control and the flow's trace fields, added to the engine's library;
# their tests. Included by zeltiles/CMakeLists.txt after zeltiles_core.
set(FLOW_DIR ${CMAKE_CURRENT_LIST_DIR})

target_sources(zeltiles_core PRIVATE
  ${FLOW_DIR}/SysUtilsEx.cpp
  ${FLOW_DIR}/curtain.cpp
  ${FLOW_DIR}/flow_trace.cpp
  ${FLOW_DIR}/screens.cpp
  ${FLOW_DIR}/statusbar.cpp)
if(EMSCRIPTEN)
  # A page runs no other program: the modules play inside it.
  target_sources(zeltiles_core PRIVATE ${FLOW_DIR}/music_control_web.cpp)
else()
  target_sources(zeltiles_core PRIVATE ${FLOW_DIR}/music_control.cpp)
endif()
if(EMSCRIPTEN)
elseif(WIN32)
  target_sources(zeltiles_platform PRIVATE ${FLOW_DIR}/platform/child_process_windows.cpp)
else()
  target_sources(zeltiles_platform PRIVATE ${FLOW_DIR}/platform/child_process.cpp)
endif()

if(EXISTS ${FLOW_DIR}/tests/flow_tests.cmake)
  include(${FLOW_DIR}/tests/flow_tests.cmake)
endif()
