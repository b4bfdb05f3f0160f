# An install from source into a folder of its own, as root into /usr/local,
# keeps the list of what it put there beside its documentation:
# <prefix>/share/doc/main/install_manifest.txt, one absolute path a line:
# every file it installed, the list itself, then each folder it made (the
# prefix and the folders above it among them, where they were not there),
# deepest first, so that
#     sudo xargs -d '\n' rm -df -- < /usr/local/share/doc/main/install_manifest.txt
# removes the install and no more, whatever its paths hold but a line feed,
# ';', '[' or ']', for a prefix with which the install is refused. An install
# over an earlier one keeps, in the list it writes, what the earlier one's
# list named and is still there: the folders it made above all. The list is written by whoever installs,
# where only they can change it: not the install_manifest.txt that CMake
# writes in the build folder, which the build's owner could change before
# root reads it, and which an install as root gives to the build folder's
# owner, not to root. An install into the build tree (CPack's staging, a
# stage folder) or under DESTDIR (a package's) records nothing.
#     install_record_begin()   before the first install() rule
#     install_record_end()     after the last
macro(install_record_begin)
  set(install_record_folders ${CMAKE_INSTALL_BINDIR} ${CMAKE_INSTALL_MANDIR}/man1 ${CMAKE_INSTALL_MANDIR}
    ${CMAKE_INSTALL_DOCDIR} ${CMAKE_INSTALL_DATAROOTDIR}/doc ${CMAKE_INSTALL_DATAROOTDIR})
  install(CODE "
    set(install_record_build [[${CMAKE_BINARY_DIR}]])
    set(install_record_folders [[${install_record_folders}]])
    get_filename_component(install_record_prefix \"\${CMAKE_INSTALL_PREFIX}\" ABSOLUTE)
    string(FIND \"\${install_record_prefix}/\" \"\${install_record_build}/\" in_build)
    set(install_record OFF)
    if(NOT in_build EQUAL 0 AND \"\$ENV{DESTDIR}\" STREQUAL \"\")
      set(install_record ON)
      # The list is a path a line, and CMake's own list of what it installed,
      # which it is made from, splits a path at ';' and reads '[' and ']' as
      # brackets: a prefix with any of these is refused before anything is
      # installed.
      if(install_record_prefix MATCHES \"([][;\\n])\")
        if(CMAKE_MATCH_1 STREQUAL \"\\n\")
          set(install_record_held \"a line feed\")
        else()
          set(install_record_held \"'\${CMAKE_MATCH_1}'\")
        endif()
        message(FATAL_ERROR \"The install prefix holds \${install_record_held}, which the list of what it \"
          \"installs (share/doc/main/install_manifest.txt, a path a line, made from CMake's list of installed \"
          \"files, which splits a path at ';' and reads '[' and ']' as brackets) cannot record exactly: \"
          \"nothing is installed; choose another prefix.\")
      endif()
      # The folders this install makes: those of the prefix that are not
      # there yet, and the prefix and each folder above it that is not.
      set(install_record_made \"\")
      foreach(folder IN LISTS install_record_folders)
        if(NOT EXISTS \"\${install_record_prefix}/\${folder}\")
          list(APPEND install_record_made \"\${install_record_prefix}/\${folder}\")
        endif()
      endforeach()
      set(folder \"\${install_record_prefix}\")
      while(NOT EXISTS \"\${folder}\")
        list(APPEND install_record_made \"\${folder}\")
        get_filename_component(folder \"\${folder}\" DIRECTORY)
      endwhile()
      # What an earlier install's list named, and is still there.
      set(install_record_earlier \"\")
      if(EXISTS \"\${install_record_prefix}/share/doc/main/install_manifest.txt\")
        file(STRINGS \"\${install_record_prefix}/share/doc/main/install_manifest.txt\" install_record_earlier)
      endif()
    endif()")
endmacro()
macro(install_record_end)
  install(CODE [[
    if(install_record)
      set(record "${install_record_prefix}/share/doc/main/install_manifest.txt")
      set(files "")
      foreach(file IN LISTS CMAKE_INSTALL_MANIFEST_FILES)
        get_filename_component(file "${file}" ABSOLUTE)
        list(APPEND files "${file}")
      endforeach()
      list(APPEND files "${record}")
      set(folders ${install_record_made})
      foreach(path IN LISTS install_record_earlier)
        if(IS_DIRECTORY "${path}" AND NOT IS_SYMLINK "${path}")
          list(APPEND folders "${path}")
        elseif(EXISTS "${path}" OR IS_SYMLINK "${path}")
          list(APPEND files "${path}")
        endif()
      endforeach()
      list(REMOVE_DUPLICATES files)
      list(REMOVE_DUPLICATES folders)
      # Deepest first: a folder sorts after every folder above it, whose path
      # its own begins with.
      list(SORT folders ORDER DESCENDING)
      list(JOIN files "\n" files)
      list(JOIN folders "\n" folders)
      message(STATUS "Recording: ${record}")
      file(WRITE "${record}" "${files}\n${folders}\n")
      file(CHMOD "${record}" PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
      # CMake writes its own list into the build folder once this script
      # ends; made now, by root for the build folder's owner, it is theirs.
      execute_process(COMMAND id -u OUTPUT_VARIABLE user OUTPUT_STRIP_TRAILING_WHITESPACE)
      execute_process(COMMAND stat -c %u:%g "${install_record_build}" OUTPUT_VARIABLE owner
        OUTPUT_STRIP_TRAILING_WHITESPACE)
      if(user STREQUAL "0" AND NOT owner MATCHES "^0:")
        file(TOUCH "${install_record_build}/install_manifest.txt")
        execute_process(COMMAND chown "${owner}" "${install_record_build}/install_manifest.txt" COMMAND_ERROR_IS_FATAL ANY)
      endif()
    endif()]])
endmacro()
