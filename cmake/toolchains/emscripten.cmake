# Building for the web with Debian's Emscripten. WEB_PREFIX (cache variable
# or environment) is the folder the libraries were built into with emcmake;
# packages are looked up there and in Emscripten's own sysroot only.

# Test programs run under Node; Node 20's fetch would take the place of the
# file reading emcc's output does under Node.
set(CMAKE_CROSSCOMPILING_EMULATOR node;--no-experimental-fetch CACHE STRING "" FORCE)

include(/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)

if(NOT WEB_PREFIX AND DEFINED ENV{WEB_PREFIX})
  set(WEB_PREFIX $ENV{WEB_PREFIX})
endif()
set(WEB_PREFIX "${WEB_PREFIX}" CACHE PATH "Prefix of the libraries built for the web")
list(APPEND CMAKE_FIND_ROOT_PATH ${WEB_PREFIX})

if(WEB_PREFIX)
  set(ENV{PKG_CONFIG_LIBDIR} "${WEB_PREFIX}/lib/pkgconfig:${WEB_PREFIX}/share/pkgconfig")
  set(ENV{PKG_CONFIG_PATH} "")
  set(ENV{PKG_CONFIG_SYSROOT_DIR} "")
endif()
