# 64-bit Windows on x86-64, built with MinGW-w64; tests run the program under wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
# The posix thread model, whose C++ library has std::mutex, for GoogleTest;
# main itself uses no threads and links none of it.
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)
# LLVM's strip, as the ARM64 build's: binutils' strip writes the build's time
# into the header that the linker left at 0, and every Windows build keeps 0.
find_program(MAIN_LLVM_STRIP NAMES llvm-strip-16 llvm-strip REQUIRED)
set(CMAKE_STRIP ${MAIN_LLVM_STRIP} CACHE FILEPATH "LLVM's strip, for every Windows build" FORCE)

set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# wine64 itself rather than Debian's wine script, which adds messages of its own.
find_program(WINE64 NAMES wine64 wine PATHS /usr/lib/wine)
if(WINE64)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${WINE64})
endif()
