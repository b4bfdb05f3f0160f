# 32-bit Windows on x86, built with MinGW-w64 (i686); tests run the program
# under 32-bit wine (wine32, of Debian's i386 architecture), in a prefix of
# 32-bit Windows of its own.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)
# The posix thread model, whose C++ library has std::mutex, for GoogleTest;
# main itself uses no threads and links none of it.
set(CMAKE_C_COMPILER i686-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER i686-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER i686-w64-mingw32-windres)
# LLVM's strip, as every Windows build's: it keeps the header's time stamp 0.
find_program(MAIN_LLVM_STRIP NAMES llvm-strip-16 llvm-strip REQUIRED)
set(CMAKE_STRIP ${MAIN_LLVM_STRIP} CACHE FILEPATH "LLVM's strip, for every Windows build" FORCE)

set(CMAKE_FIND_ROOT_PATH /usr/i686-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# wine's 32-bit loader itself rather than Debian's wine script, which adds
# messages of its own; a prefix of 32-bit Windows, as the program's users have.
find_program(WINE32 NAMES wine PATHS /usr/lib/wine NO_DEFAULT_PATH)
if(WINE32)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${WINE32})
endif()
set(MAIN_WINE_ENVIRONMENT WINEARCH=win32)
