# What installs beside the program, and what users download: the manual
# page and the copyright of all a static executable holds; an archive for
# every target and, for a Linux release, a Debian package. Each is the same
# bytes when the same commit is built again, elsewhere and later: every file
# in it has the time of the last commit, root owns it, and nothing else of
# the build machine gets in.

# The time every packaged file gets: SOURCE_DATE_EPOCH where the caller sets
# it, as Debian's tools do; otherwise the commit's, as a source archive
# records it (tools/source) or as git says.
file(STRINGS ${PROJECT_SOURCE_DIR}/tools/source recorded REGEX "^source_epoch='[0-9]+'$")
if(DEFINED ENV{SOURCE_DATE_EPOCH})
  set(source_date_epoch $ENV{SOURCE_DATE_EPOCH})
elseif(recorded MATCHES "'([0-9]+)'")
  set(source_date_epoch ${CMAKE_MATCH_1})
else()
  find_package(Git QUIET)
  if(GIT_FOUND)
    execute_process(COMMAND ${GIT_EXECUTABLE} -C ${PROJECT_SOURCE_DIR} log -1 --format=%ct
      OUTPUT_VARIABLE source_date_epoch OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  endif()
endif()
if(NOT source_date_epoch MATCHES "^[0-9]+$")
  if(EXISTS ${PROJECT_SOURCE_DIR}/.git AND NOT GIT_FOUND)
    message(WARNING "No git, to read this clone's commit time (apt install git), and no SOURCE_DATE_EPOCH: packages carry this build's file times")
  else()
    message(WARNING "No SOURCE_DATE_EPOCH and no git history: packages carry this build's file times")
  endif()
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
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})
  # The license and the notices of what the executable holds: beside the
  # documentation, and where RPM systems keep licenses (the RPM alone). A
  # Linux build on the system's C library rather than musl (the default
  # preset, glibc) holds other libraries: its notices are those of
  # packaging/copyright-glibc, in place of the release's comment.
  set(copyright ${PROJECT_SOURCE_DIR}/packaging/copyright)
  if(CMAKE_SYSTEM_NAME STREQUAL "Linux" AND NOT MAIN_MUSL_TRIPLE)
    file(READ ${copyright} release)
    file(READ ${PROJECT_SOURCE_DIR}/packaging/copyright-glibc glibc)
    # glibc's notice as the glibc built with states it, in its headers.
    find_file(glibc_features features.h PATHS ${CMAKE_CXX_IMPLICIT_INCLUDE_DIRECTORIES} NO_DEFAULT_PATH)
    file(STRINGS "${glibc_features}" glibc_notice REGEX "Copyright \\(C\\) [0-9-]+ Free Software Foundation, Inc\\." LIMIT_COUNT 1)
    string(REGEX MATCH "Copyright \\(C\\) [0-9-]+ Free Software Foundation, Inc\\." glibc_notice "${glibc_notice}")
    if(NOT glibc_notice)
      message(FATAL_ERROR "No glibc copyright notice in ${glibc_features}: the copyright file needs it")
    endif()
    string(CONFIGURE "${glibc}" glibc @ONLY)
    string(FIND "${release}" "\nComment:" comment)
    string(FIND "${release}" "\n\nFiles:" files)
    string(FIND "${glibc}" "\n\n" glibc_end)
    math(EXPR comment "${comment} + 1")
    math(EXPR glibc_licenses "${glibc_end} + 2")
    string(SUBSTRING "${release}" 0 ${comment} head)
    string(SUBSTRING "${release}" ${files} -1 paragraphs)
    string(SUBSTRING "${glibc}" 0 ${glibc_end} glibc_comment)
    string(SUBSTRING "${glibc}" ${glibc_licenses} -1 glibc_licenses)
    set(copyright ${CMAKE_CURRENT_BINARY_DIR}/copyright)
    file(WRITE ${copyright} "${head}${glibc_comment}${paragraphs}\n${glibc_licenses}")
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
      ${PROJECT_SOURCE_DIR}/packaging/copyright ${PROJECT_SOURCE_DIR}/packaging/copyright-glibc)
  endif()
  install(FILES ${copyright} DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT notices)
  install(FILES LICENSE ${copyright} DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/licenses/${PROJECT_NAME}
    COMPONENT rpm_licenses EXCLUDE_FROM_ALL)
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

# Each Linux release, and only a release (static, with no variant), is also
# a Debian package and, on a processor that Fedora or openSUSE builds for,
# an RPM. Each system has its own name for the processor.
if(CMAKE_SYSTEM_NAME STREQUAL "Linux" AND NOT MAIN_PACKAGE_VARIANT AND MAIN_LINK_STATIC)
  set(linux_release TRUE)
else()
  set(linux_release FALSE)
endif()
# processor_name(OUT PROCESSOR=NAME...): OUT is the NAME given for this
# build's processor, or empty where none is.
function(processor_name out)
  set(names ${ARGN})
  list(FILTER names INCLUDE REGEX "^${CMAKE_SYSTEM_PROCESSOR}=")
  list(TRANSFORM names REPLACE ".*=" "")
  set(${out} "${names}" PARENT_SCOPE)
endfunction()
# The project's two addresses, here alone (tools/targets reads them for the
# release's tools): its home page, which the packages name, and the place the
# release is published, which its manifests and repositories name. Both are
# placeholders, in domains kept for examples, until the maintainers set them;
# tools/release says so while they are.
set(MAIN_PACKAGE_URL "https://c-seed-fb3a95b1.example/main" CACHE STRING "The project's home page, as the packages name it")
set(MAIN_RELEASE_PLACE "https://downloads.example.org/main/")
# The fingerprint of the maintainers' OpenPGP key, which signs the release
# (tools/release --sign, which says so of any other key): the pages show it,
# for users to compare with what gpg shows of the release's signing-key.asc.
# tools/targets reads it from here; a placeholder until the maintainers set it.
set(MAIN_SIGNING_KEY "0000000000000000000000000000000000000000")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "print one line and end")
set(package_description [[
main writes one line to standard output, “Print the package works and the
value is: 84”, followed by a line feed and one blank: 46 bytes in one write
request, which after a partial write goes on with the rest until every byte
is accepted or the write fails. It ignores its arguments, its environment
and its input, and exits 0 whatever becomes of the write, saying nothing on
standard error.

The executable is static: it starts without the dynamic loader or any
shared library, and runs on any Linux of its processor.]])

# The Debian package: main_<version>_<Debian's name for the processor>.deb,
# whose description marks a blank line with a full stop.
processor_name(CPACK_DEBIAN_PACKAGE_ARCHITECTURE x86_64=amd64 aarch64=arm64 i686=i386 armhf=armhf armel=armel
  mips64el=mips64el mipsel=mipsel ppc64le=ppc64el s390x=s390x riscv64=riscv64)
if(linux_release AND CPACK_DEBIAN_PACKAGE_ARCHITECTURE)
  list(APPEND CPACK_GENERATOR DEB)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SECTION utils)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "") # static: nothing to depend on
  set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${MAIN_PACKAGE_URL})
  string(REPLACE "\n\n" "\n.\n" CPACK_PACKAGE_DESCRIPTION "${package_description}")
endif()
set(MAIN_PACKAGE_MAINTAINER "The main authors <maintainers@users.noreply.c-seed-fb3a95b1.example>"
  CACHE STRING "Who answers for the packages: the Debian package's Maintainer")
set(CPACK_PACKAGE_CONTACT ${MAIN_PACKAGE_MAINTAINER})
# The revision of the packages, for a rebuild of the same version: the RPM's
# Release, and for Debian a rebuild's +bN (N = the revision less one).
set(MAIN_PACKAGE_RELEASE 1 CACHE STRING "The packages' revision: 1 for the version's first build")
if(NOT MAIN_PACKAGE_RELEASE MATCHES "^[1-9][0-9]*$")
  message(FATAL_ERROR "MAIN_PACKAGE_RELEASE is a whole number from 1: ${MAIN_PACKAGE_RELEASE}")
endif()
if(MAIN_PACKAGE_RELEASE GREATER 1)
  math(EXPR rebuild "${MAIN_PACKAGE_RELEASE} - 1")
  set(CPACK_DEBIAN_PACKAGE_VERSION "${PROJECT_VERSION}+b${rebuild}")
endif()

# The RPM: main-<version>-<release>.<rpm's name for the processor>.rpm.
# rpmbuild gets the executable as staged and leaves it so: the same bytes as
# the archive's.
processor_name(CPACK_RPM_PACKAGE_ARCHITECTURE x86_64=x86_64 aarch64=aarch64 i686=i686 armhf=armv7hl
  ppc64le=ppc64le s390x=s390x riscv64=riscv64)
find_program(RPMBUILD rpmbuild)
if(linux_release AND CPACK_RPM_PACKAGE_ARCHITECTURE AND NOT RPMBUILD)
  message(WARNING "No rpmbuild: no RPM package (apt-get install rpm)")
elseif(linux_release AND CPACK_RPM_PACKAGE_ARCHITECTURE)
  list(APPEND CPACK_GENERATOR RPM)
  set(CPACK_RPM_FILE_NAME RPM-DEFAULT)
  set(CPACK_RPM_PACKAGE_RELEASE ${MAIN_PACKAGE_RELEASE})
  set(CPACK_RPM_PACKAGE_LICENSE MIT)
  set(CPACK_RPM_PACKAGE_URL ${MAIN_PACKAGE_URL})
  set(CPACK_RPM_PACKAGE_SUMMARY "Print one line and end")
  set(CPACK_RPM_PACKAGE_DESCRIPTION "${package_description}")
  set(CPACK_RPM_PACKAGE_VENDOR "The main authors")
  set(CPACK_RPM_PACKAGE_RELOCATABLE OFF)
  set(CPACK_RPM_NO_INSTALL_PREFIX_RELOCATION ON) # no Prefix: nothing in it can be moved
  set(CPACK_RPM_PACKAGE_AUTOREQPROV OFF) # static: it needs and provides nothing
  # Only its own files and folders: the system's folders belong to the system.
  set(CPACK_RPM_EXCLUDE_FROM_AUTO_FILELIST_ADDITION /usr/share/man /usr/share/man/man1 /usr/share/licenses)
  set(CPACK_RPM_USER_FILELIST
    "%doc /usr/share/doc/${PROJECT_NAME}/README.md" "%doc /usr/share/doc/${PROJECT_NAME}/changelog.gz"
    "%license /usr/share/licenses/${PROJECT_NAME}/LICENSE" "%license /usr/share/licenses/${PROJECT_NAME}/copyright")
  # rpmbuild as rpm 4.18 builds reproducibly: the build time and every file's
  # time from SOURCE_DATE_EPOCH, no host name; and none of its post-install
  # steps, which would strip the executable again and add build-id links.
  string(JOIN "\n" CPACK_RPM_SPEC_MORE_DEFINE
    "%define packager ${MAIN_PACKAGE_MAINTAINER}"
    "%define use_source_date_epoch_as_buildtime 1"
    "%define clamp_mtime_to_source_date_epoch 1"
    "%define _buildhost reproducible"
    "%define __os_install_post %{nil}"
    "%define _build_id_links none"
    "%define debug_package %{nil}")
  # The changelog, as rpm writes one, made from the package's own.
  file(STRINGS ${PROJECT_SOURCE_DIR}/packaging/changelog changelog)
  set(rpm_changelog "")
  foreach(line IN LISTS changelog)
    if(line MATCHES "^ -- (.*)  ([A-Z][a-z]+), ([0-9]+) ([A-Z][a-z]+) ([0-9]+) ")
      # Its revision is this build's, as rpmlint holds the newest entry to.
      string(PREPEND rpm_changelog "* ${CMAKE_MATCH_2} ${CMAKE_MATCH_4} ${CMAKE_MATCH_3} ${CMAKE_MATCH_5} ${CMAKE_MATCH_1} - ${PROJECT_VERSION}-${MAIN_PACKAGE_RELEASE}\n")
      break() # the first entry: this version's
    elseif(line MATCHES "^  \\* (.*)")
      string(APPEND rpm_changelog "- ${CMAKE_MATCH_1}\n")
    elseif(line MATCHES "^    (.*)")
      string(APPEND rpm_changelog "  ${CMAKE_MATCH_1}\n")
    endif()
  endforeach()
  file(WRITE ${CMAKE_BINARY_DIR}/rpm-changelog "${rpm_changelog}")
  set(CPACK_RPM_CHANGELOG_FILE ${CMAKE_BINARY_DIR}/rpm-changelog)
endif()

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
