# Linux on another processor, built with Debian's cross g++ for one GNU
# triple; tests run the program under qemu-user. The presets give the three
# cache variables:
#     MAIN_TARGET_TRIPLE     riscv64-linux-gnu     (g++-riscv64-linux-gnu)
#     MAIN_TARGET_PROCESSOR  riscv64               (names the archive)
#     MAIN_EMULATOR          qemu-riscv64          (qemu-user)
set(CMAKE_SYSTEM_NAME Linux)
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES MAIN_TARGET_TRIPLE MAIN_TARGET_PROCESSOR MAIN_EMULATOR)
if(NOT MAIN_TARGET_TRIPLE OR NOT MAIN_TARGET_PROCESSOR)
  message(FATAL_ERROR "linux-cross.cmake needs MAIN_TARGET_TRIPLE and MAIN_TARGET_PROCESSOR (see the presets)")
endif()
set(CMAKE_SYSTEM_PROCESSOR ${MAIN_TARGET_PROCESSOR})
set(CMAKE_C_COMPILER ${MAIN_TARGET_TRIPLE}-gcc)
set(CMAKE_CXX_COMPILER ${MAIN_TARGET_TRIPLE}-g++)

set(CMAKE_FIND_ROOT_PATH /usr/${MAIN_TARGET_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# -L: where a dynamically linked build finds its loader and libraries.
if(MAIN_EMULATOR)
  find_program(MAIN_EMULATOR_PATH ${MAIN_EMULATOR})
  if(MAIN_EMULATOR_PATH)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${MAIN_EMULATOR_PATH} -L /usr/${MAIN_TARGET_TRIPLE})
  endif()
endif()
