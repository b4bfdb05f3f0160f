# build_options: what every target of this project is compiled and linked
# with, each compiler given its own flags. Included by the project and by
# the contract suite, which a cross build compiles on its own for the
# machine it runs on.
include_guard(GLOBAL)

add_library(build_options INTERFACE)
target_compile_features(build_options INTERFACE cxx_std_20)
set(CMAKE_CXX_EXTENSIONS OFF)
if(MSVC)
  # Warnings, standard conformance, and sources read as UTF-8; /Brepro: no
  # time stamp in what is built.
  target_compile_options(build_options INTERFACE /W4 /permissive- /utf-8 /Zc:__cplusplus /Brepro)
  target_link_options(build_options INTERFACE /Brepro)
else()
  target_compile_options(build_options INTERFACE
    -Wall -Wextra -Wpedantic -Wconversion -Wsign-conversion -Wshadow
    # No path of this machine ends up in what is built.
    -ffile-prefix-map=${CMAKE_SOURCE_DIR}=.
    -ffile-prefix-map=${CMAKE_BINARY_DIR}=.)
endif()
# Hardening where it costs no system call: a stack protector, whose canary
# the C library takes from the kernel's auxiliary vector at start-up, and an
# ELF's relocated data read-only once started, and its stack not executable.
# MinGW's protector needs the C runtime that main.exe does without, and a
# WebAssembly module's stack is not in memory that code can reach.
if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang" AND NOT MSVC AND NOT MINGW AND NOT CMAKE_SYSTEM_NAME STREQUAL "WASI")
  target_compile_options(build_options INTERFACE -fstack-protector-strong)
  if(NOT APPLE)
    target_link_options(build_options INTERFACE LINKER:-z,relro LINKER:-z,now LINKER:-z,noexecstack)
  endif()
endif()
if(MAIN_SANITIZERS)
  target_compile_options(build_options INTERFACE -fsanitize=${MAIN_SANITIZERS} -fno-sanitize-recover=all -fno-omit-frame-pointer)
  target_link_options(build_options INTERFACE -fsanitize=${MAIN_SANITIZERS})
endif()
if(MINGW)
  # No time stamp in the executable: the same source makes the same bytes.
  # Terminal-server aware, as lld marks it by default: a console program
  # that needs none of the compatibility shims Remote Desktop applies.
  target_link_options(build_options INTERFACE LINKER:--no-insert-timestamp LINKER:--tsaware)
endif()
