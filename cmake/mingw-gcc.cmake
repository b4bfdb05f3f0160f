# What the MinGW-w64 GCC builds for Windows share, for the processor whose
# toolchain file sets MAIN_MINGW_TRIPLE (x86_64-w64-mingw32,
# i686-w64-mingw32) and includes this.
set(CMAKE_SYSTEM_NAME Windows)
# The posix thread model, whose C++ library has std::mutex, for GoogleTest;
# main itself uses no threads and links none of it.
set(CMAKE_C_COMPILER ${MAIN_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${MAIN_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${MAIN_MINGW_TRIPLE}-windres)
# LLVM's strip, as the ARM64 build's: binutils' strip writes the build's time
# into the header that the linker left at 0, and every Windows build keeps 0.
find_program(MAIN_LLVM_STRIP NAMES llvm-strip-16 llvm-strip REQUIRED)
set(CMAKE_STRIP ${MAIN_LLVM_STRIP} CACHE FILEPATH "LLVM's strip, for every Windows build" FORCE)

set(CMAKE_FIND_ROOT_PATH /usr/${MAIN_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
