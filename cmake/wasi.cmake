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
# The archive rules name LLVM's archiver and ranlib themselves, rather than
# CMAKE_AR and CMAKE_RANLIB, which a configure that failed before they were
# installed leaves as GNU's in the cache and in CMakeFiles, and whose
# archives wasm-ld cannot read ("archive has no index").
foreach(tool IN ITEMS ar ranlib nm strip)
  string(TOUPPER ${tool} name)
  find_program(MAIN_LLVM_${name} NAMES llvm-${tool}-16 llvm-${tool} REQUIRED)
endforeach()
set(CMAKE_NM ${MAIN_LLVM_NM} CACHE FILEPATH "LLVM's nm, which reads WebAssembly" FORCE)
set(CMAKE_STRIP ${MAIN_LLVM_STRIP} CACHE FILEPATH "LLVM's strip, which reads WebAssembly" FORCE)
foreach(language IN ITEMS C CXX)
  set(CMAKE_${language}_ARCHIVE_CREATE "${MAIN_LLVM_AR} qc <TARGET> <LINK_FLAGS> <OBJECTS>")
  set(CMAKE_${language}_ARCHIVE_APPEND "${MAIN_LLVM_AR} q <TARGET> <LINK_FLAGS> <OBJECTS>")
  set(CMAKE_${language}_ARCHIVE_FINISH "${MAIN_LLVM_RANLIB} <TARGET>")
endforeach()

find_program(MAIN_NODE NAMES node nodejs)
if(MAIN_NODE)
  # No warning of Node's own on standard error: the module's is all there is.
  cmake_path(SET runner NORMALIZE ${CMAKE_CURRENT_LIST_DIR}/../tools/wasi-run.mjs)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${MAIN_NODE} --no-warnings ${runner})
endif()
