# 64-bit Windows on x86-64, built with Debian's clang for MinGW-w64's target,
# with MinGW-w64's headers and libraries (its posix thread model, as the GCC
# build) and LLVM's own linker, lld; tests run under wine, as for GCC.
include(${CMAKE_CURRENT_LIST_DIR}/windows-x86_64.cmake)

set(CMAKE_C_COMPILER clang-16)
set(CMAKE_CXX_COMPILER clang++-16)
set(CMAKE_C_COMPILER_TARGET x86_64-w64-mingw32)
set(CMAKE_CXX_COMPILER_TARGET x86_64-w64-mingw32)

# clang finds MinGW-w64's C headers and libraries by itself, but not GCC's
# C++ library.
include(${CMAKE_CURRENT_LIST_DIR}/mingw-cxx-headers.cmake)
set(CMAKE_CXX_FLAGS_INIT "${MAIN_MINGW_CXX_INCLUDES}")
# lld 16, which reads what clang 16 writes, and GCC's C++ library.
string(JOIN " " CMAKE_EXE_LINKER_FLAGS_INIT --ld-path=/usr/lib/llvm-16/bin/ld.lld -L${MAIN_MINGW_GCC_DIR})
