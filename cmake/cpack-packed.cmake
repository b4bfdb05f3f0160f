# Run by CPack on the archive it has made, before it copies it out: the
# archive is made again from what was staged, with its entries in name
# order. CPack takes them in the order the file system lists a folder,
# which differs from one file system to another; the Debian package's
# generator sorts its own. A tar.gz gets root as every entry's owner; a zip
# records no owner at all (zip -X), and its times in UTC (TZ, set for CPack
# in cpack-generator.cmake). Where GNU tar or zip is missing, CPack's own
# archive stays, and says so.
get_filename_component(top ${CPACK_TEMPORARY_DIRECTORY} NAME)
set(ENV{LC_ALL} C) # one order of names, whatever the locale
foreach(package IN LISTS CPACK_PACKAGE_FILES)
  if(package MATCHES "\\.tar\\.gz$")
    find_program(TAR tar)
    find_program(GZIP gzip)
    if(NOT TAR OR NOT GZIP)
      message(WARNING "No tar and gzip: ${package} keeps the file system's order")
      continue()
    endif()
    set(times "")
    if(CPACK_MAIN_SOURCE_DATE_EPOCH)
      set(times --mtime=@${CPACK_MAIN_SOURCE_DATE_EPOCH})
    endif()
    execute_process(
      COMMAND ${TAR} --create --file=- --sort=name --format=gnu --numeric-owner --owner=0 --group=0 ${times}
        --directory=${CPACK_TOPLEVEL_DIRECTORY} ${top}
      COMMAND ${GZIP} -9n
      OUTPUT_FILE ${package} COMMAND_ERROR_IS_FATAL ANY)
  elseif(package MATCHES "\\.zip$")
    find_program(ZIP zip)
    find_program(FIND find)
    find_program(SORT sort)
    if(NOT ZIP OR NOT FIND OR NOT SORT)
      message(WARNING "No zip: ${package} keeps the file system's order")
      continue()
    endif()
    file(REMOVE ${package})
    execute_process(
      COMMAND ${FIND} ${top} -mindepth 1
      COMMAND ${SORT}
      COMMAND ${ZIP} -X -q -@ ${package}
      WORKING_DIRECTORY ${CPACK_TOPLEVEL_DIRECTORY} COMMAND_ERROR_IS_FATAL ANY)
  endif()
endforeach()
