# Read by CPack for each generator in turn, before it packs.
#
# SOURCE_DATE_EPOCH, which the Debian package's generator reads for the
# times it sets itself, is the time every staged file gets
# (cpack-staged.cmake): the last commit's.
if(CPACK_MAIN_SOURCE_DATE_EPOCH)
  set(ENV{SOURCE_DATE_EPOCH} ${CPACK_MAIN_SOURCE_DATE_EPOCH})
endif()
# A zip holds its times as the packing machine's local time as well.
set(ENV{TZ} UTC)
# The Debian package also holds what only Debian's tools read: the lintian
# overrides, a component of their own that no archive takes.
if(CPACK_GENERATOR STREQUAL "DEB")
  set(CPACK_INSTALL_CMAKE_PROJECTS
    "${CPACK_MAIN_BINARY_DIR};main;ALL;/"
    "${CPACK_MAIN_BINARY_DIR};main;debian;/")
endif()
# The RPM has the license and notices where RPM systems keep licenses, in
# place of beside the documentation.
if(CPACK_GENERATOR STREQUAL "RPM")
  set(CPACK_INSTALL_CMAKE_PROJECTS
    "${CPACK_MAIN_BINARY_DIR};main;Unspecified;/"
    "${CPACK_MAIN_BINARY_DIR};main;rpm_licenses;/")
endif()
