# An install from source into a folder of its own, as root into /usr/local,
# keeps the list of what it put there beside its documentation:
# <prefix>/share/doc/main/install_manifest.txt, every file it installed, the
# list itself, then each folder it made, deepest first, so that
#     sudo xargs rm -df < /usr/local/share/doc/main/install_manifest.txt
# removes the install and no more. The list is written by whoever installs,
# where only they can change it: not the install_manifest.txt that CMake
# leaves in the build folder, which the build's owner could change before
# root reads it. An install into the build tree (CPack's staging, a stage
# folder) or under DESTDIR (a package's) records nothing.
#     install_record_begin()   before the first install() rule
#     install_record_end()     after the last
macro(install_record_begin)
  set(install_record_folders ${CMAKE_INSTALL_BINDIR} ${CMAKE_INSTALL_MANDIR}/man1 ${CMAKE_INSTALL_MANDIR}
    ${CMAKE_INSTALL_DOCDIR} ${CMAKE_INSTALL_DATAROOTDIR}/doc ${CMAKE_INSTALL_DATAROOTDIR})
  install(CODE "
    set(install_record_build [[${CMAKE_BINARY_DIR}/]])
    set(install_record_folders [[${install_record_folders}]])
    set(install_record_made \"\")
    foreach(folder IN LISTS install_record_folders)
      if(NOT EXISTS \"\${CMAKE_INSTALL_PREFIX}/\${folder}\")
        list(APPEND install_record_made \"\${CMAKE_INSTALL_PREFIX}/\${folder}\")
      endif()
    endforeach()")
endmacro()
macro(install_record_end)
  install(CODE [[
    string(FIND "${CMAKE_INSTALL_PREFIX}/" "${install_record_build}" in_build)
    if(NOT in_build EQUAL 0 AND "$ENV{DESTDIR}" STREQUAL "")
      set(record "${CMAKE_INSTALL_PREFIX}/share/doc/main/install_manifest.txt")
      list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${record}")
      list(JOIN CMAKE_INSTALL_MANIFEST_FILES "\n" files)
      list(JOIN install_record_made "\n" folders)
      message(STATUS "Recording: ${record}")
      file(WRITE "${record}" "${files}\n${folders}\n")
      file(CHMOD "${record}" PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
    endif()]])
endmacro()
