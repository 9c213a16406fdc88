# A Debian package from the same install rules. Debian wants games in
# /usr/games, the manual and the changelog compressed and a copyright file
# beside them, so the package build sets DIEROLL_DEBIAN_LAYOUT; a plain
# install keeps bin/ and the manual as it is.
option(DIEROLL_DEBIAN_LAYOUT "Install as a Debian package lays files out" OFF)

if(DIEROLL_DEBIAN_LAYOUT)
  install(TARGETS dieroll RUNTIME DESTINATION games)
  find_program(DIEROLL_GZIP gzip REQUIRED)
  configure_file(packaging/changelog.in ${CMAKE_CURRENT_BINARY_DIR}/changelog @ONLY)
  foreach(name dieroll.6 changelog)
    add_custom_command(OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/${name}.gz
                       COMMAND ${DIEROLL_GZIP} -9 -n -c ${CMAKE_CURRENT_BINARY_DIR}/${name} > ${name}.gz
                       DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/${name}
                       WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  endforeach()
  add_custom_target(dieroll_compressed_docs ALL DEPENDS dieroll.6.gz changelog.gz)
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/dieroll.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
  install(FILES COPYING DESTINATION ${CMAKE_INSTALL_DOCDIR} RENAME copyright)
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})
  install(FILES packaging/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME dieroll)
else()
  install(TARGETS dieroll RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/dieroll.6 DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME dieroll)
set(CPACK_PACKAGE_VENDOR "the dieroll developers")
set(CPACK_PACKAGE_CONTACT "${DIEROLL_PACKAGE_CONTACT}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
if(DIEROLL_DEBIAN_ARCH)
  # Cross-built (cmake/debian-cross.cmake): the package is of the target's
  # architecture, and dpkg-shlibdeps, which knows only the libraries dpkg
  # installed, gives way to the newest C library version that the
  # program's own symbols ask for (cmake/cpack-options.cmake).
  set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${DIEROLL_DEBIAN_ARCH})
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS OFF)
  set(CPACK_DIEROLL_OBJDUMP ${CMAKE_OBJDUMP})
  set(CPACK_DIEROLL_PROGRAM ${CMAKE_CURRENT_BINARY_DIR}/dieroll)
endif()
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "dice roller for tabletop role-playing games")
# CPack puts the summary first and indents this under it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "dieroll rolls dice given in the common notation of role-playing games,
such as 3d6 or 1d20+5, any number of times. It prints every face and each
result, pauses for a key every twenty lines of faces and results, and exits
with the low eight bits of the last result so that a script can test it.")
# Settings that need the built program, read by CPack when it packs. (The
# source release is tools/package's: exactly the tracked files.)
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/cpack-options.cmake)
include(CPack)
