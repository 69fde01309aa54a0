# Cross-building for 64-bit Windows with Debian's MinGW-w64 (posix threads).
# WINDOWS_PREFIX (cache variable or environment) is the folder the
# cross-built libraries were installed to; packages are looked up only there.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(toolchain_triple x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${toolchain_triple}-gcc-posix)
set(CMAKE_CXX_COMPILER ${toolchain_triple}-g++-posix)
set(CMAKE_RC_COMPILER ${toolchain_triple}-windres)
set(CMAKE_AR ${toolchain_triple}-ar CACHE FILEPATH "")
set(CMAKE_RANLIB ${toolchain_triple}-ranlib CACHE FILEPATH "")

if(NOT WINDOWS_PREFIX AND DEFINED ENV{WINDOWS_PREFIX})
  set(WINDOWS_PREFIX $ENV{WINDOWS_PREFIX})
endif()
set(WINDOWS_PREFIX "${WINDOWS_PREFIX}" CACHE PATH "Prefix of the cross-built libraries")

set(CMAKE_FIND_ROOT_PATH /usr/${toolchain_triple} ${WINDOWS_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# pkg-config sees only the prefix's .pc files, never the build machine's.
if(WINDOWS_PREFIX)
  set(ENV{PKG_CONFIG_LIBDIR} "${WINDOWS_PREFIX}/lib/pkgconfig:${WINDOWS_PREFIX}/share/pkgconfig")
  set(ENV{PKG_CONFIG_PATH} "")
  set(ENV{PKG_CONFIG_SYSROOT_DIR} "")
endif()

# Tests built for Windows run under Wine.
set(CMAKE_CROSSCOMPILING_EMULATOR wine)
