# WASI, for CMake releases that do not know it: a module is an executable
# named .wasm, linked statically, as every module is.
set(WASI 1)
set(CMAKE_EXECUTABLE_SUFFIX .wasm)
