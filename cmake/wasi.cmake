# WebAssembly with WASI (preview 1): one main.wasm for any WASI runtime on
# any processor, built with Debian's clang 16 and wasi-libc (wasi-libc,
# libclang-rt-16-dev-wasm32, libc++-16-dev-wasm32 for the C++ headers, llvm).
# Linked by the C driver: no C++ runtime library. Tests start the module
# under Node's own WASI, with tools/wasi-run.mjs (Debian's nodejs).
set(CMAKE_SYSTEM_NAME WASI)
set(CMAKE_SYSTEM_PROCESSOR wasm32)
list(APPEND CMAKE_MODULE_PATH ${CMAKE_CURRENT_LIST_DIR}) # Platform/WASI.cmake
set(CMAKE_C_COMPILER clang-16)
set(CMAKE_CXX_COMPILER clang++-16)
set(CMAKE_C_COMPILER_TARGET wasm32-wasi)
set(CMAKE_CXX_COMPILER_TARGET wasm32-wasi)
set(CMAKE_CXX_LINK_EXECUTABLE "<CMAKE_C_COMPILER> --target=wasm32-wasi <FLAGS> <CMAKE_CXX_LINK_FLAGS> <LINK_FLAGS> <OBJECTS> -o <TARGET> <LINK_LIBRARIES>")
set(MAIN_NO_CXX_RUNTIME ON CACHE BOOL "Build main with no C++ runtime")
# LLVM's binutils, which read WebAssembly (Debian's llvm); GNU's do not.
find_program(CMAKE_NM NAMES llvm-nm-16 llvm-nm REQUIRED)
find_program(CMAKE_STRIP NAMES llvm-strip-16 llvm-strip REQUIRED)

find_program(MAIN_NODE NAMES node nodejs)
if(MAIN_NODE)
  # No warning of Node's own on standard error: the module's is all there is.
  cmake_path(SET runner NORMALIZE ${CMAKE_CURRENT_LIST_DIR}/../tools/wasi-run.mjs)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${MAIN_NODE} --no-warnings ${runner})
endif()
