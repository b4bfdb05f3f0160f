# Linux on this machine's processor with Debian's clang and LLVM's own C++
# library, libc++, in place of the system's g++ and libstdc++: a second
# compiler and a second standard library for the same sources.
set(CMAKE_C_COMPILER clang-16)
set(CMAKE_CXX_COMPILER clang++-16)
set(CMAKE_CXX_FLAGS_INIT -stdlib=libc++)
set(CMAKE_EXE_LINKER_FLAGS_INIT -stdlib=libc++)
