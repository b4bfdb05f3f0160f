# cmake -DOBJDUMP=... -DNM=... -DEXECUTABLE=main.exe -DCHECK=<check> -P windows_executable.cmake
# What main.exe must be, to run on a bare Windows from its own entry point:
#   imports         every DLL it imports is KERNEL32.dll
#   size            at most 16 KiB
#   start_up_work   nothing that the C runtime's start-up would have done and
#                   our entry skips: no static constructors, no thread-local
#                   storage (and so no TLS callbacks), no pseudo-relocations
cmake_minimum_required(VERSION 3.25)

include(${CMAKE_CURRENT_LIST_DIR}/run_tool.cmake)

# The address of a symbol the linker defines, as a number; empty where it
# defined none (lld defines the lists only for a C runtime that reads them).
function(address_of symbol symbols out)
  set(${out} "" PARENT_SCOPE)
  if(symbols MATCHES "([0-9a-f]+) [A-Za-z] _?${symbol}\n") # 32-bit x86 adds a _
    math(EXPR value "0x${CMAKE_MATCH_1}")
    set(${out} ${value} PARENT_SCOPE)
  endif()
endfunction()

if(CHECK STREQUAL "imports")
  run(dump ${OBJDUMP} -p ${EXECUTABLE})
  string(REGEX MATCHALL "DLL Name: [^\n]+" imports "${dump}")
  if(NOT imports)
    message(FATAL_ERROR "${EXECUTABLE}: no import table found")
  endif()
  foreach(import IN LISTS imports)
    string(REPLACE "DLL Name: " "" dll "${import}")
    string(STRIP "${dll}" dll)
    message(STATUS "imports ${dll}")
    string(TOLOWER "${dll}" dll)
    if(NOT dll STREQUAL "kernel32.dll")
      message(SEND_ERROR "${EXECUTABLE} imports ${dll}: KERNEL32.dll alone is allowed")
    endif()
  endforeach()
elseif(CHECK STREQUAL "size")
  file(SIZE ${EXECUTABLE} size)
  message(STATUS "${EXECUTABLE}: ${size} bytes")
  if(size GREATER 16384)
    message(SEND_ERROR "${EXECUTABLE} is ${size} bytes, more than 16 KiB")
  endif()
elseif(CHECK STREQUAL "start_up_work")
  run(dump ${OBJDUMP} -p ${EXECUTABLE})
  if(NOT dump MATCHES "Entry 9 0+ 0+ Thread Storage Directory")
    message(SEND_ERROR "${EXECUTABLE} has a TLS directory: thread-local storage or TLS callbacks")
  endif()
  run(symbols ${NM} ${EXECUTABLE})
  # GCC and clang name each unit's function of dynamic initialisers so.
  string(REGEX MATCHALL "_GLOBAL__sub_I_[^\n]*" initialisers "${symbols}")
  foreach(initialiser IN LISTS initialisers)
    message(SEND_ERROR "${EXECUTABLE} has static constructors (${initialiser}), which nothing would run")
  endforeach()
  # An empty constructor list is its two markers, -1 and 0, and nothing between.
  address_of(__CTOR_LIST__ "${symbols}" ctors)
  address_of(__DTOR_LIST__ "${symbols}" dtors)
  if(dump MATCHES "Magic[\t ]+010b") # PE32: 4-byte pointers
    set(pointer 4)
  else()
    set(pointer 8)
  endif()
  if(ctors AND dtors)
    math(EXPR constructors "(${dtors} - ${ctors}) / ${pointer} - 2")
    if(NOT constructors EQUAL 0)
      message(SEND_ERROR "${EXECUTABLE} has ${constructors} static constructors, which nothing would run")
    endif()
  endif()
  address_of(__RUNTIME_PSEUDO_RELOC_LIST__ "${symbols}" relocations)
  address_of(__RUNTIME_PSEUDO_RELOC_LIST_END__ "${symbols}" relocations_end)
  if(NOT relocations STREQUAL relocations_end)
    message(SEND_ERROR "${EXECUTABLE} has pseudo-relocations, which nothing would apply")
  endif()
else()
  message(FATAL_ERROR "CHECK must be imports, size or start_up_work")
endif()
