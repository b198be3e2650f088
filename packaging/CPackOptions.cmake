# Read by cpack for each kind of package it makes. The archive is the whole install step under
# Zorvan/; a Debian package holds one component ("game" or "master"), laid out from the root.
if(CPACK_GENERATOR STREQUAL "DEB")
  set(CPACK_PACKAGING_INSTALL_PREFIX "/")
  set(CPACK_COMPONENTS_ALL game master)
  # Each component's description starts with its own synopsis line; the archive's summary would
  # otherwise be put in front of it.
  set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${CPACK_DEFAULT_PACKAGE_DESCRIPTION_SUMMARY}")
endif()
