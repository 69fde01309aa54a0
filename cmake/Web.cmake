# What every program built for the web with Emscripten shares: C++
# exceptions as WebAssembly exceptions (the games' start-up and readers
# throw; the JavaScript form costs more in size and speed), and a heap that
# grows as the levels need.
add_compile_options(-fwasm-exceptions)
add_link_options(-fwasm-exceptions -sALLOW_MEMORY_GROWTH=1)

# The OpenGL ES 3.0 that WebGL 2 gives, in place of libepoxy: a header of the
# same name over Emscripten's GLES 3 headers, so the renderer's sources stay
# as they are.
add_library(web_gles INTERFACE)
target_include_directories(web_gles SYSTEM INTERFACE ${CMAKE_SOURCE_DIR}/scene/core/render/gles)
target_link_options(web_gles INTERFACE -sMAX_WEBGL_VERSION=2 -sMIN_WEBGL_VERSION=2)
add_library(PkgConfig::EPOXY ALIAS web_gles)
add_library(PkgConfig::EFFECTS_EPOXY ALIAS web_gles)

# web_node_program(TARGET): a program run under Node (the logic tests): the
# real file system of the machine, and its exit code is the program's.
function(web_node_program target)
  target_link_options(${target} PRIVATE -sNODERAWFS=1 -sEXIT_RUNTIME=1)
endfunction()

# web_page_program(TARGET): a game for a web page (web/site/game.js loads
# it): the page fills its file system with the game's data before main
# runs, and main returns with the loop handed to the browser's frames.
function(web_page_program target)
  target_link_options(${target} PRIVATE
    -sFORCE_FILESYSTEM=1
    "-sEXPORTED_RUNTIME_METHODS=['FS','ENV','addRunDependency','removeRunDependency','UTF8ToString']"
    -sENVIRONMENT=web
    # SDL's audio resumes the page's sound on the first key or click with
    # functions of Emscripten's that its build does not ask for (their names
    # start with '$', which a shell would expand: they are in a file).
    -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_SOURCE_DIR}/cmake/web_library_functions.json)
endfunction()

# Test cases that cannot run in a web program under Node, by what they need
# rather than what they test: GoogleTest's capture of stdout and stderr
# (it swaps the process's file descriptors, which Emscripten's access to
# Node's file system does not follow) and threads (the web build has none).
# Every other case of the logic tests runs.
set(WEB_CASES_NOT_RUN_common_tests
  ContentToolTest.* AllocationCount.SeesNothingOutsideACountNorOnOtherThreads
  CommandLine.TheEntryEndsWithOneMessageAndItsCode)
set(WEB_CASES_NOT_RUN_engine_tests
  BitmapTest.DebugTextsGoToStderrOnlyWhenAsked TickTest.NoTickRunsInsideAnother
  LostSurfaces.APictureThatNeverLoadedDoesNotStopTheRestore LostSurfaces.MissingTilesAtRestoreShowsOneBoxPerAttempt)
