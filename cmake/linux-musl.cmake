# Linux on musl, static, with no C++ runtime library, for this machine's
# processor or any other that Debian has a cross g++ for. The presets give:
#     MAIN_TARGET_TRIPLE     aarch64-linux-gnu    the g++ to build with (g++-aarch64-linux-gnu);
#                                                 empty for this machine's own g++
#     MAIN_MUSL_TRIPLE       aarch64-linux-musl   musl's folder: /usr/lib/<it>, from musl-dev:arm64
#     MAIN_TARGET_PROCESSOR  aarch64              names the archive
#     MAIN_EMULATOR          qemu-aarch64         runs the tests (qemu-user); empty to run them here
#     MAIN_MUSL_FROM_SOURCE  ON                   where Debian has no musl-dev for the processor:
#                                                 build it from Debian's musl source package
#
# The g++ of the GNU triple with musl's specs file (start files, libc.a) and
# libstdc++'s headers alone, linked by the C driver so that no libstdc++ or
# libsupc++ is on the link line: the same compiler as a glibc build, with
# only musl beside it (clang would need libc++ reconfigured for musl).
set(CMAKE_SYSTEM_NAME Linux)
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES
  MAIN_TARGET_TRIPLE MAIN_MUSL_TRIPLE MAIN_TARGET_PROCESSOR MAIN_EMULATOR MAIN_MUSL_FROM_SOURCE)
if(NOT MAIN_MUSL_TRIPLE OR NOT MAIN_TARGET_PROCESSOR)
  message(FATAL_ERROR "linux-musl.cmake needs MAIN_MUSL_TRIPLE and MAIN_TARGET_PROCESSOR (see the presets)")
endif()
set(CMAKE_SYSTEM_PROCESSOR ${MAIN_TARGET_PROCESSOR})
if(MAIN_TARGET_TRIPLE)
  set(CMAKE_C_COMPILER ${MAIN_TARGET_TRIPLE}-gcc)
  set(CMAKE_CXX_COMPILER ${MAIN_TARGET_TRIPLE}-g++)
else()
  set(CMAKE_C_COMPILER gcc)
  set(CMAKE_CXX_COMPILER g++)
endif()

if(MAIN_MUSL_FROM_SOURCE)
  # Built once per source tree, beside the build folders, and kept: every
  # build of this tree (a preset's, the benchmark's) links the same libc.a.
  cmake_path(SET musl_dir NORMALIZE ${CMAKE_CURRENT_LIST_DIR}/../build-musl/${MAIN_MUSL_TRIPLE})
  set(musl_specs ${musl_dir}/lib/musl-gcc.specs)
  if(NOT EXISTS ${musl_specs})
    file(MAKE_DIRECTORY ${musl_dir}/..)
    file(LOCK ${musl_dir}.lock) # one configure at a time builds it; the others wait
    if(NOT EXISTS ${musl_specs})
      message(STATUS "Building musl for ${MAIN_TARGET_TRIPLE} from Debian's source package, into ${musl_dir}")
      execute_process(COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/musl-from-source.sh ${MAIN_TARGET_TRIPLE} ${musl_dir}
        RESULT_VARIABLE failed)
      if(failed)
        file(READ ${musl_dir}.log log)
        string(REGEX REPLACE ".*((\n[^\n]*){10})$" "\\1" log "${log}")
        message(FATAL_ERROR "Building musl failed (the whole log: ${musl_dir}.log); it ended:${log}")
      endif()
    endif()
    file(LOCK ${musl_dir}.lock RELEASE)
  endif()
else()
  set(musl_dir /usr/lib/${MAIN_MUSL_TRIPLE})
  set(musl_specs ${musl_dir}/musl-gcc.specs)
  if(NOT EXISTS ${musl_specs})
    message(FATAL_ERROR "No musl for ${MAIN_MUSL_TRIPLE}: ${musl_specs} is missing (apt-get install musl-dev, or musl-dev:ARCH)")
  endif()
endif()

# musl's specs file knows -static but not -static-pie, which it would link
# as a dynamic PIE with musl's loader as its interpreter. A copy of it in the
# build folder adds what GCC itself links -static-pie with: rcrt1.o, whose
# start-up relocates the program itself, and a static PIE with no program
# interpreter.
file(READ ${musl_specs} static_pie_specs)
string(REGEX REPLACE "%{!shared: ([^ ]*)/Scrt1\\.o}" "%{static-pie:\\1/rcrt1.o;!shared:\\1/Scrt1.o}"
  static_pie_specs "${static_pie_specs}")
string(REGEX REPLACE "-dynamic-linker ([^ ]*)" "%{!static-pie:-dynamic-linker \\1}" static_pie_specs "${static_pie_specs}")
string(REPLACE "%{static:-static}" "%{static:-static} %{static-pie:-static -pie --no-dynamic-linker -z text}"
  static_pie_specs "${static_pie_specs}")
if(NOT static_pie_specs MATCHES "rcrt1\\.o.*!static-pie:-dynamic-linker.*--no-dynamic-linker")
  message(FATAL_ERROR "${musl_specs} is not of the form this file knows: it cannot link -static-pie")
endif()
set(musl_specs ${CMAKE_BINARY_DIR}/musl-gcc.specs)
file(WRITE ${musl_specs} "${static_pie_specs}")

# The compiler's own C++ headers: the folders of its search list that hold
# libstdc++'s, which the specs file's -nostdinc would otherwise drop.
execute_process(COMMAND ${CMAKE_CXX_COMPILER} -x c++ -E -v - INPUT_FILE /dev/null
  OUTPUT_QUIET ERROR_VARIABLE search RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "${CMAKE_CXX_COMPILER} did not run: apt-get install g++-${MAIN_TARGET_TRIPLE}")
endif()
string(REGEX MATCHALL "\n [^\n]*/c\\+\\+/[^\n]*" cxx_headers "${search}")
list(TRANSFORM cxx_headers STRIP)
list(TRANSFORM cxx_headers PREPEND "-isystem ")
set(CMAKE_C_FLAGS_INIT "-specs=${musl_specs}")
# musl's headers first (the specs), then libstdc++'s, which ask for glibc's
# version through a macro that musl lacks: the compat header defines it.
string(JOIN " " CMAKE_CXX_FLAGS_INIT -specs=${musl_specs} ${cxx_headers}
  -include ${CMAKE_CURRENT_LIST_DIR}/musl-glibc-compat.h)
# <FLAGS> carry the specs to the link too.
set(CMAKE_CXX_LINK_EXECUTABLE "<CMAKE_C_COMPILER> <FLAGS> <CMAKE_CXX_LINK_FLAGS> <LINK_FLAGS> <OBJECTS> -o <TARGET> <LINK_LIBRARIES>")

set(CMAKE_FIND_ROOT_PATH ${musl_dir})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(MAIN_NO_CXX_RUNTIME ON CACHE BOOL "Build main with no C++ runtime")

if(MAIN_EMULATOR)
  find_program(MAIN_EMULATOR_PATH ${MAIN_EMULATOR})
  if(MAIN_EMULATOR_PATH)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${MAIN_EMULATOR_PATH})
  endif()
endif()
