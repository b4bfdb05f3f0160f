# GoogleTest for the tests: the system's, or, where MAIN_GTEST_SOURCE_DIR
# names GoogleTest's sources (Debian's googletest package puts them in
# /usr/src/googletest), built here with this build's own compiler and C++
# library, as a toolchain whose library differs from the system's needs.
include_guard(GLOBAL)
set(MAIN_GTEST_SOURCE_DIR "" CACHE PATH "GoogleTest's sources, to build with this toolchain instead of the system's GoogleTest")
if(MAIN_GTEST_SOURCE_DIR)
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(gtest_disable_pthreads ${WIN32} CACHE BOOL "" FORCE) # Windows threads, not a pthreads library
  add_subdirectory(${MAIN_GTEST_SOURCE_DIR} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
  # Its warnings are its own, not this project's.
  set_target_properties(gtest gtest_main PROPERTIES COMPILE_WARNING_AS_ERROR OFF)
  if(NOT TARGET GTest::gtest) # GoogleTest 1.11 and later name them themselves
    add_library(GTest::gtest ALIAS gtest)
    add_library(GTest::gtest_main ALIAS gtest_main)
  endif()
else()
  find_package(GTest REQUIRED)
endif()
