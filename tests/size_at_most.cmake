# cmake -DFILE=main.wasm -DLIMIT=32768 -P size_at_most.cmake
# Fails if FILE holds more than LIMIT bytes.
cmake_minimum_required(VERSION 3.25)
file(SIZE ${FILE} size)
message(STATUS "${FILE}: ${size} bytes, at most ${LIMIT}")
if(size GREATER LIMIT)
  message(FATAL_ERROR "${FILE} is ${size} bytes, more than ${LIMIT}")
endif()
