# Cross build for Windows x64 with Debian's MinGW-w64 (posix thread model).
# Programs built here run under Wine: CMAKE_CROSSCOMPILING_EMULATOR.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR AMD64)

set(MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${MINGW_TRIPLET}-windres)

# The sysroot lies beside the compiler's folder.
find_program(MINGW_CXX_PATH ${CMAKE_CXX_COMPILER} NO_CACHE REQUIRED)
get_filename_component(MINGW_BIN_DIR "${MINGW_CXX_PATH}" DIRECTORY)
get_filename_component(MINGW_PREFIX "${MINGW_BIN_DIR}" DIRECTORY)
set(CMAKE_FIND_ROOT_PATH "${MINGW_PREFIX}/${MINGW_TRIPLET}")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The compiler's run-time libraries are linked in: what we build needs no DLL
# beyond Windows' own.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-static")

# Wine runs the tests, in the prefix given by VORLISK_WINEPREFIX (default: one
# inside the build folder). Wine's debugger is turned off: with it, a crashed
# test can exit with status 0.
find_program(VORLISK_WINE NAMES wine64 wine DOC "Wine loader that runs the tests")
set(VORLISK_WINEPREFIX "${CMAKE_BINARY_DIR}/wineprefix" CACHE PATH "Wine prefix for the test runs")
if(VORLISK_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR
      "${CMAKE_COMMAND};-E;env;WINEDEBUG=-all;WINEPREFIX=${VORLISK_WINEPREFIX};WINEDLLOVERRIDES=winedbg.exe=d;${VORLISK_WINE}")
endif()
