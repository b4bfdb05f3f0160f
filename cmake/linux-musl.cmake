# Linux x86-64 on musl, static, with no C++ runtime library.
#
# The system's g++ with musl's specs file (start files, libc.a) and
# libstdc++'s headers alone, linked by the C driver so that no libstdc++ or
# libsupc++ is on the link line: the same compiler as the default build, and
# only musl-tools beside it (clang would need libc++ reconfigured for musl).
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER gcc)
set(CMAKE_CXX_COMPILER g++)

set(musl_specs /usr/lib/x86_64-linux-musl/musl-gcc.specs)
execute_process(COMMAND g++ -dumpversion OUTPUT_VARIABLE gcc_major OUTPUT_STRIP_TRAILING_WHITESPACE)
set(CMAKE_C_FLAGS_INIT "-specs=${musl_specs}")
# musl's headers first (the specs), then libstdc++'s, which ask for glibc's
# version through a macro that musl lacks: the compat header defines it.
string(JOIN " " CMAKE_CXX_FLAGS_INIT -specs=${musl_specs}
  -isystem /usr/include/c++/${gcc_major} -isystem /usr/include/x86_64-linux-gnu/c++/${gcc_major}
  -include ${CMAKE_CURRENT_LIST_DIR}/musl-glibc-compat.h)
# <FLAGS> carry the specs to the link too.
set(CMAKE_CXX_LINK_EXECUTABLE "<CMAKE_C_COMPILER> <FLAGS> <CMAKE_CXX_LINK_FLAGS> <LINK_FLAGS> <OBJECTS> -o <TARGET> <LINK_LIBRARIES>")

set(CMAKE_FIND_ROOT_PATH /usr/lib/x86_64-linux-musl)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(MAIN_NO_CXX_RUNTIME ON CACHE BOOL "Build main with no C++ runtime")
