# 64-bit Windows on ARM64, built with Debian's clang 16 and lld for MinGW's
# target, aarch64-w64-windows-gnu. Debian's MinGW-w64 has headers for every
# processor but libraries for x86 alone, and main.exe needs no library but
# KERNEL32's import library, which the build makes from cmake/kernel32.def
# with llvm-dlltool (the project's CMakeLists.txt). So there is no C runtime
# and no C++ runtime for ARM64 here: main.exe links none, and what needs one
# (GoogleTest, and so the suite as a Windows program) is not built. The C++
# headers are the header-only parts of MinGW-w64's x86-64 libstdc++, as the
# windows-clang build uses them: main includes nothing of it that depends on
# the processor. Tests run the program under Debian's wine for arm64 on
# qemu-aarch64, which cmake/wine-arm64.sh sets up beside the build folders.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_C_COMPILER clang-16)
set(CMAKE_CXX_COMPILER clang++-16)
set(CMAKE_C_COMPILER_TARGET aarch64-w64-windows-gnu)
set(CMAKE_CXX_COMPILER_TARGET aarch64-w64-windows-gnu)
# LLVM's resource compiler, which writes ARM64 objects, with MinGW-w64's
# headers (winver.h), by its full path: it looks for its preprocessor,
# clang-16, in its own folder, and only then for an unversioned clang on
# PATH, which Debian's clang-16 does not provide (another clang's, or none).
find_program(CMAKE_RC_COMPILER NAMES llvm-windres-16 REQUIRED)
set(CMAKE_RC_FLAGS_INIT "--target=aarch64-w64-mingw32 -I/usr/share/mingw-w64/include")
# With no C runtime to link, the compiler checks compile and do not link,
# and no target links the Windows libraries that CMake would add to each:
# there are none for ARM64 here.
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)
set(CMAKE_C_STANDARD_LIBRARIES "")
set(CMAKE_CXX_STANDARD_LIBRARIES "")
set(MAIN_WINDOWS_SUITE OFF CACHE BOOL "Build the contract suite as a Windows program (needs a C++ runtime)")

set(CMAKE_FIND_ROOT_PATH /usr/share/mingw-w64)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

include(${CMAKE_CURRENT_LIST_DIR}/mingw-cxx-headers.cmake)
set(CMAKE_C_FLAGS_INIT "-isystem /usr/share/mingw-w64/include")
set(CMAKE_CXX_FLAGS_INIT "${MAIN_MINGW_CXX_INCLUDES} -isystem /usr/share/mingw-w64/include")
string(JOIN " " CMAKE_EXE_LINKER_FLAGS_INIT --ld-path=/usr/lib/llvm-16/bin/ld.lld)
find_program(MAIN_LLVM_DLLTOOL NAMES llvm-dlltool-16 llvm-dlltool REQUIRED)
set(MAIN_KERNEL32_FROM_DEF arm64) # llvm-dlltool's name for the machine
find_program(CMAKE_OBJDUMP NAMES llvm-objdump-16 llvm-objdump)
find_program(CMAKE_NM NAMES llvm-nm-16 llvm-nm)
find_program(CMAKE_STRIP NAMES llvm-strip-16 llvm-strip)
find_program(CMAKE_AR NAMES llvm-ar-16 llvm-ar)
find_program(CMAKE_RANLIB NAMES llvm-ranlib-16 llvm-ranlib)

# Debian's wine for arm64, set up once per source tree beside the build
# folders (cmake/wine-arm64.sh) and kept, for every later build of the tree.
cmake_path(SET wine_root NORMALIZE ${CMAKE_CURRENT_LIST_DIR}/../build-wine-arm64/root)
if(NOT EXISTS ${wine_root}/usr/lib/wine/wine64.real)
  file(MAKE_DIRECTORY ${wine_root}/..)
  file(LOCK ${wine_root}.lock) # one configure at a time sets it up; the others wait
  if(NOT EXISTS ${wine_root}/usr/lib/wine/wine64.real)
    message(STATUS "Setting up Debian's wine for arm64 in ${wine_root}")
    execute_process(COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/wine-arm64.sh ${wine_root} RESULT_VARIABLE failed)
    if(failed)
      message(FATAL_ERROR "Setting up wine for arm64 failed (needs arm64 among dpkg's architectures, "
        "and qemu-user); its log: ${wine_root}.log")
    endif()
  endif()
  file(LOCK ${wine_root}.lock RELEASE)
endif()
set(CMAKE_CROSSCOMPILING_EMULATOR ${wine_root}/usr/lib/wine/wine64)
set(MAIN_WINE_UNDER_QEMU ON) # the emulator is qemu-user running wine
set(WINESERVER ${wine_root}/usr/lib/wine/wineserver CACHE FILEPATH "The wine server for the emulator")
