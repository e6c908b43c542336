# Read by cpack for each generator. A Debian package's first description line is its own
# summary: take it from the component's description, not the project's one line for both.
if(CPACK_GENERATOR STREQUAL "DEB")
  unset(CPACK_PACKAGE_DESCRIPTION_SUMMARY)
endif()
