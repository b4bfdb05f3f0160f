# run(OUT COMMAND...): OUT is what COMMAND prints; a COMMAND that fails ends
# the script. Included by the scripts that read an executable with a tool.
function(run out)
  execute_process(COMMAND ${ARGN} OUTPUT_VARIABLE output RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "${ARGN} failed")
  endif()
  set(${out} "${output}" PARENT_SCOPE)
endfunction()
