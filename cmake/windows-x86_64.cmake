# 64-bit Windows on x86-64, built with MinGW-w64; tests run the program under wine.
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(MAIN_MINGW_TRIPLE x86_64-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-gcc.cmake)

# wine64 itself rather than Debian's wine script, which adds messages of its own.
find_program(WINE64 NAMES wine64 wine PATHS /usr/lib/wine)
if(WINE64)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${WINE64})
endif()
