# Cross build for 32-bit Windows with MinGW-w64 (Debian: g++-mingw-w64-i686).
#
# The -posix compiler variant: its runtime has std::thread, std::mutex and
# std::condition_variable (winpthreads). SSE2 arithmetic, so that doubles are
# rounded as on x86-64 and not kept in 80-bit x87 registers.
#
# Libraries (CLI11, fmt, nlohmann-json, GoogleTest) come from the prefix that
# tools/windows-prefix.sh prepares: ASHTECH_WINDOWS_PREFIX, by default
# build-win32-prefix beside the source.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)

set(CMAKE_C_COMPILER i686-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER i686-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER i686-w64-mingw32-windres)
set(CMAKE_CXX_FLAGS_INIT "-msse2 -mfpmath=sse")
set(CMAKE_C_FLAGS_INIT "-msse2 -mfpmath=sse")

if(NOT ASHTECH_WINDOWS_PREFIX)
  if(DEFINED ENV{ASHTECH_WINDOWS_PREFIX})
    set(ASHTECH_WINDOWS_PREFIX $ENV{ASHTECH_WINDOWS_PREFIX})
  else()
    get_filename_component(ASHTECH_WINDOWS_PREFIX "${CMAKE_CURRENT_LIST_DIR}/../../build-win32-prefix" ABSOLUTE)
  endif()
endif()
set(ASHTECH_WINDOWS_PREFIX "${ASHTECH_WINDOWS_PREFIX}" CACHE PATH "Prefix with the Windows builds of the libraries")
set(CMAKE_FIND_ROOT_PATH /usr/i686-w64-mingw32 ${ASHTECH_WINDOWS_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Test discovery and ctest run the programs under wine.
find_program(ASHTECH_WINE wine)
if(ASHTECH_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${ASHTECH_WINE})
endif()
set(CMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE PRE_TEST)
