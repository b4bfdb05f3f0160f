# Run by CPack on each package it has made, before it copies it out, to
# take out what the file system it was staged on put in:
#
# - An archive is made again from what was staged, with its entries in name
#   order: CPack takes them in the order the file system lists a folder,
#   which differs from one file system to another. A tar.gz gets root as
#   every entry's owner; a zip records no owner at all (zip -X), and its
#   times in UTC (TZ, set for CPack in cpack-generator.cmake).
# - A Debian package (whose generator sorts its entries itself) gets its
#   Installed-Size counted as dpkg counts it, in KiB: each file's size
#   rounded up, and one for each folder. CPack adds up the sizes that stat
#   gives, a folder's among them, and those differ between file systems.
#   It is put together again with ar's deterministic headers, and its
#   control files get mode 644: CPack takes both from the builder's files.
#
# Where a tool is missing, CPack's own package stays as it is, and says so.
get_filename_component(top ${CPACK_TEMPORARY_DIRECTORY} NAME)
set(ENV{LC_ALL} C) # one order of names, whatever the locale

# found(OUT WHAT TOOL...): OUT is true if every TOOL is found, as the cache variable of
# its name in capitals; otherwise false, with a warning that WHAT stays.
function(found out what)
  foreach(tool IN LISTS ARGN)
    string(TOUPPER ${tool} variable)
    find_program(${variable} ${tool})
    if(NOT ${variable})
      message(WARNING "No ${tool}: ${what}")
      set(${out} FALSE PARENT_SCOPE)
      return()
    endif()
  endforeach()
  set(${out} TRUE PARENT_SCOPE)
endfunction()

# tar_gz(OUTPUT FOLDER ENTRY...): ENTRY... of FOLDER as a tar.gz, in name
# order, root's, at the sources' time, with the staged permissions; gzip -n
# keeps no name or time of its own.
function(tar_gz output folder)
  set(times "")
  if(CPACK_MAIN_SOURCE_DATE_EPOCH)
    set(times --mtime=@${CPACK_MAIN_SOURCE_DATE_EPOCH})
  endif()
  execute_process(
    COMMAND ${TAR} --create --file=- --sort=name --format=gnu --numeric-owner --owner=0 --group=0
      --mode=u+rw,go=rX ${times} --directory=${folder} ${ARGN}
    COMMAND ${GZIP} -9n
    OUTPUT_FILE ${output} COMMAND_ERROR_IS_FATAL ANY)
endfunction()

foreach(package IN LISTS CPACK_PACKAGE_FILES)
  if(package MATCHES "\\.tar\\.gz$")
    found(ok "${package} keeps the file system's order" tar gzip)
    if(ok)
      tar_gz(${package} ${CPACK_TOPLEVEL_DIRECTORY} ${top})
    endif()
  elseif(package MATCHES "\\.zip$")
    found(ok "${package} keeps the file system's order" zip find sort)
    if(ok)
      file(REMOVE ${package})
      execute_process(
        COMMAND ${FIND} ${top} -mindepth 1
        COMMAND ${SORT}
        COMMAND ${ZIP} -X -q -@ ${package}
        WORKING_DIRECTORY ${CPACK_TOPLEVEL_DIRECTORY} COMMAND_ERROR_IS_FATAL ANY)
    endif()
  elseif(package MATCHES "\\.deb$")
    found(ok "${package} keeps CPack's Installed-Size" ar tar gzip)
    if(NOT ok)
      continue()
    endif()
    # What the package installs, as its data.tar.gz lists it: "-rw-r--r-- root/root 1068 ...".
    execute_process(COMMAND ${AR} p ${package} data.tar.gz COMMAND ${TAR} -tvzf -
      OUTPUT_VARIABLE listing COMMAND_ERROR_IS_FATAL ANY)
    string(REGEX MATCHALL "(^|\n)[-d][^ ]* +[^ ]+ +[0-9]+" entries "${listing}")
    set(kib 0)
    foreach(entry IN LISTS entries)
      string(REGEX REPLACE ".* " "" size "${entry}")
      if(entry MATCHES "^\n?d")
        math(EXPR kib "${kib} + 1")
      else()
        math(EXPR kib "${kib} + (${size} + 1023) / 1024")
      endif()
    endforeach()
    # Taken apart, its control.tar.gz mended, and put together again; ar's D
    # headers have owner 0, mode 644 and time 0.
    set(work ${CPACK_TOPLEVEL_DIRECTORY}/control)
    file(REMOVE_RECURSE ${work})
    file(MAKE_DIRECTORY ${work}/files)
    execute_process(COMMAND ${AR} x ${package} WORKING_DIRECTORY ${work} COMMAND_ERROR_IS_FATAL ANY)
    execute_process(COMMAND ${TAR} -xzf ../control.tar.gz WORKING_DIRECTORY ${work}/files COMMAND_ERROR_IS_FATAL ANY)
    file(READ ${work}/files/control control)
    string(REGEX REPLACE "\nInstalled-Size: [0-9]+\n" "\nInstalled-Size: ${kib}\n" control "${control}")
    file(WRITE ${work}/files/control "${control}")
    tar_gz(${work}/control.tar.gz ${work}/files ./control ./md5sums)
    file(REMOVE ${package})
    execute_process(COMMAND ${AR} rcSD ${package} debian-binary control.tar.gz data.tar.gz
      WORKING_DIRECTORY ${work} COMMAND_ERROR_IS_FATAL ANY)
  endif()
endforeach()
