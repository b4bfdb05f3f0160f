# What installs beside the program, and what users download: the manual
# page and the copyright of all a static executable holds; an archive for
# every target and, for a Linux release, a Debian package. Each is the same
# bytes when the same commit is built again, elsewhere and later: every file
# in it has the time of the last commit, root owns it, and nothing else of
# the build machine gets in.

# The time every packaged file gets: SOURCE_DATE_EPOCH where the caller sets
# it, as Debian's tools do; otherwise the last commit's.
if(DEFINED ENV{SOURCE_DATE_EPOCH})
  set(source_date_epoch $ENV{SOURCE_DATE_EPOCH})
else()
  find_package(Git QUIET)
  if(GIT_FOUND)
    execute_process(COMMAND ${GIT_EXECUTABLE} -C ${PROJECT_SOURCE_DIR} log -1 --format=%ct
      OUTPUT_VARIABLE source_date_epoch OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  endif()
endif()
if(NOT source_date_epoch MATCHES "^[0-9]+$")
  message(WARNING "No SOURCE_DATE_EPOCH and no git history: packages carry this build's file times")
  set(source_date_epoch "")
endif()

set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
if(NOT WIN32)
  # Compressed as Debian wants them: gzip -9n keeps no name or time.
  find_program(GZIP gzip REQUIRED)
  foreach(source IN ITEMS doc/main.1 packaging/changelog)
    get_filename_component(name ${source} NAME)
    add_custom_command(OUTPUT ${name}.gz
      COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/${source} ${name}
      COMMAND ${GZIP} -9nf ${name}
      DEPENDS ${PROJECT_SOURCE_DIR}/${source})
  endforeach()
  add_custom_target(documentation ALL DEPENDS main.1.gz changelog.gz)
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/main.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  install(FILES packaging/copyright ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})
  # Lintian's reading of the Debian package alone: not in an archive.
  install(FILES packaging/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/lintian/overrides
    RENAME ${PROJECT_NAME} COMPONENT debian EXCLUDE_FROM_ALL)
endif()

# The archive: main-<version>-<system>-<processor>. A build other than the
# release for its system says which it is, and makes no Debian package.
set(MAIN_PACKAGE_VARIANT "" CACHE STRING "Appended to the archive's name, for a build other than the release")
string(TOLOWER "${PROJECT_NAME}-${PROJECT_VERSION}-${CMAKE_SYSTEM_NAME}-${CMAKE_SYSTEM_PROCESSOR}" CPACK_PACKAGE_FILE_NAME)
if(MAIN_PACKAGE_VARIANT)
  string(APPEND CPACK_PACKAGE_FILE_NAME "-${MAIN_PACKAGE_VARIANT}")
endif()
if(WIN32)
  set(CPACK_GENERATOR ZIP)
else()
  set(CPACK_GENERATOR TGZ)
endif()

# The Debian package: main_<version>_<Debian's name for the processor>.deb.
set(debian_architectures x86_64=amd64 aarch64=arm64 i686=i386 armhf=armhf armel=armel mips64el=mips64el
  mipsel=mipsel ppc64le=ppc64el s390x=s390x riscv64=riscv64)
list(FILTER debian_architectures INCLUDE REGEX "^${CMAKE_SYSTEM_PROCESSOR}=")
if(CMAKE_SYSTEM_NAME STREQUAL "Linux" AND NOT MAIN_PACKAGE_VARIANT AND MAIN_LINK_STATIC AND debian_architectures)
  string(REGEX REPLACE ".*=" "" CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${debian_architectures})
  list(APPEND CPACK_GENERATOR DEB)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SECTION utils)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "") # static: nothing to depend on
  set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "print one line and end")
  set(CPACK_PACKAGE_DESCRIPTION [[
main writes one line to standard output, “Print the package works and the
value is: 84”, followed by a line feed and one blank: 46 bytes in a single
write request. It ignores its arguments, its environment and its input, and
exits 0 whatever becomes of the write, saying nothing on standard error.
.
The executable is static: it starts without the dynamic loader or any
shared library, and runs on any Linux of its processor.]])
endif()
set(MAIN_PACKAGE_MAINTAINER "The main authors <maintainers@users.noreply.c-seed-fb3a95b1.example>"
  CACHE STRING "Who answers for the packages: the Debian package's Maintainer")
set(CPACK_PACKAGE_CONTACT ${MAIN_PACKAGE_MAINTAINER})

set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/packages)
set(CPACK_PACKAGE_CHECKSUM SHA256) # <package>.sha256 beside each
set(CPACK_STRIP_FILES ON) # the executable users get carries no symbols
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_MAIN_SOURCE_DATE_EPOCH ${source_date_epoch})
set(CPACK_MAIN_BINARY_DIR ${CMAKE_BINARY_DIR})
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/cpack-generator.cmake)
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/cpack-staged.cmake)
set(CPACK_POST_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/cpack-packed.cmake)
include(CPack)
