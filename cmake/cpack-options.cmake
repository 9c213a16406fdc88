# Read by CPack for each package it makes: the source release keeps the
# tree's own layout, with no install prefix.
if(CPACK_GENERATOR STREQUAL "TGZ")
  set(CPACK_PACKAGING_INSTALL_PREFIX "")
endif()
