# 32-bit Windows on x86, built with MinGW-w64 (i686); tests run the program
# under 32-bit wine (wine32, of Debian's i386 architecture), in a prefix of
# 32-bit Windows of its own.
set(CMAKE_SYSTEM_PROCESSOR i686)
set(MAIN_MINGW_TRIPLE i686-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-gcc.cmake)

# wine's 32-bit loader itself rather than Debian's wine script, which adds
# messages of its own; a prefix of 32-bit Windows, as the program's users have.
find_program(WINE32 NAMES wine PATHS /usr/lib/wine NO_DEFAULT_PATH)
if(WINE32)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${WINE32})
endif()
set(MAIN_WINE_ENVIRONMENT WINEARCH=win32)
