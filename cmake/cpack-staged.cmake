# Run by CPack on what it has staged, before it packs it, so that a
# package's bytes depend on what it holds and not on who built it or when:
# every file and folder gets the sources' time (CPACK_MAIN_SOURCE_DATE_EPOCH)
# and the same permissions, whatever the builder's umask.
execute_process(COMMAND chmod -R u+rwX,go=rX ${CPACK_TEMPORARY_DIRECTORY} COMMAND_ERROR_IS_FATAL ANY)
if(CPACK_MAIN_SOURCE_DATE_EPOCH)
  file(GLOB_RECURSE staged LIST_DIRECTORIES true ${CPACK_TEMPORARY_DIRECTORY}/*)
  execute_process(COMMAND touch --no-dereference --date=@${CPACK_MAIN_SOURCE_DATE_EPOCH} ${CPACK_TEMPORARY_DIRECTORY} ${staged}
    COMMAND_ERROR_IS_FATAL ANY)
endif()
