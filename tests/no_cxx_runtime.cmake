# cmake -DNM=... -DEXECUTABLE=main -P no_cxx_runtime.cmake
# Fails if a C++ runtime library is on main's link line (its link map,
# <executable>.map, names every file the linker loaded) or if main holds any
# of a C++ runtime's symbols: exception handling, unwinding, type
# information, or a function of the standard library that is not inline.
# (A WebAssembly module keeps no symbol table: there the link map speaks.)
cmake_minimum_required(VERSION 3.25)

file(READ ${EXECUTABLE}.map map)
string(REGEX MATCHALL "[^ \n(]*lib(std|sup)c\\+\\+[^ \n)]*|[^ \n(]*libc\\+\\+(abi)?[^ \n)]*" runtimes "${map}")
list(REMOVE_DUPLICATES runtimes)
foreach(runtime IN LISTS runtimes)
  message(SEND_ERROR "${EXECUTABLE} is linked with ${runtime}")
endforeach()

execute_process(COMMAND ${NM} ${EXECUTABLE} OUTPUT_VARIABLE symbols RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "${NM} ${EXECUTABLE} failed")
endif()
string(REGEX MATCHALL "[^ \n]+ (__cxa_|__gxx_personality|_Unwind_|_ZSt|_ZNSt|_ZNKSt|_ZTI|_ZTS|_ZTV)[^\n]*" found "${symbols}")
foreach(symbol IN LISTS found)
  message(SEND_ERROR "${EXECUTABLE} holds ${symbol}, from a C++ runtime")
endforeach()
