# The header-only parts of GCC's C++ library for MinGW-w64 (its posix thread
# model), for the clang builds, which do not find them by themselves: Debian
# names their folder 12-posix rather than by a version. Sets
# MAIN_MINGW_GCC_DIR, that folder, and MAIN_MINGW_CXX_INCLUDES, its header
# folders as -isystem flags.
execute_process(COMMAND x86_64-w64-mingw32-gcc-posix -print-libgcc-file-name
  OUTPUT_VARIABLE libgcc OUTPUT_STRIP_TRAILING_WHITESPACE)
get_filename_component(MAIN_MINGW_GCC_DIR ${libgcc} DIRECTORY)
string(JOIN " " MAIN_MINGW_CXX_INCLUDES
  -isystem ${MAIN_MINGW_GCC_DIR}/include/c++ -isystem ${MAIN_MINGW_GCC_DIR}/include/c++/x86_64-w64-mingw32
  -isystem ${MAIN_MINGW_GCC_DIR}/include/c++/backward)
