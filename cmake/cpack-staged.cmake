# Run by CPack on what it has staged, before it packs it, so that a
# package's bytes depend on what it holds and not on who built it or when:
# every file and folder gets the same permissions, whatever the builder's
# umask, and the sources' time (CPACK_MAIN_SOURCE_DATE_EPOCH). Where chmod
# and touch are missing (Windows), the staged files stay as they are.
find_program(CHMOD chmod)
find_program(TOUCH touch)
if(NOT CHMOD OR NOT TOUCH)
  message(WARNING "No chmod and touch: the package keeps its files' own permissions and times")
  return()
endif()
execute_process(COMMAND ${CHMOD} -R u+rwX,go=rX ${CPACK_TEMPORARY_DIRECTORY} COMMAND_ERROR_IS_FATAL ANY)
if(CPACK_MAIN_SOURCE_DATE_EPOCH)
  file(GLOB_RECURSE staged LIST_DIRECTORIES true ${CPACK_TEMPORARY_DIRECTORY}/*)
  execute_process(COMMAND ${TOUCH} --no-dereference --date=@${CPACK_MAIN_SOURCE_DATE_EPOCH} ${CPACK_TEMPORARY_DIRECTORY} ${staged}
    COMMAND_ERROR_IS_FATAL ANY)
endif()
