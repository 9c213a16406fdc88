# Read by CPack for each package it makes. A cross-built Debian package
# depends on the C library from the newest symbol version the program
# needs (GLIBC_2.34 gives libc6 (>= 2.34)).
if(CPACK_GENERATOR STREQUAL "DEB" AND CPACK_DIEROLL_PROGRAM)
  execute_process(COMMAND ${CPACK_DIEROLL_OBJDUMP} -T ${CPACK_DIEROLL_PROGRAM} OUTPUT_VARIABLE dieroll_symbols
                  COMMAND_ERROR_IS_FATAL ANY)
  string(REGEX MATCHALL "GLIBC_[0-9]+\\.[0-9.]+" dieroll_versions "${dieroll_symbols}")
  set(dieroll_newest 0)
  foreach(dieroll_version IN LISTS dieroll_versions)
    string(REPLACE "GLIBC_" "" dieroll_version "${dieroll_version}")
    if(dieroll_version VERSION_GREATER dieroll_newest)
      set(dieroll_newest ${dieroll_version})
    endif()
  endforeach()
  if(dieroll_newest VERSION_EQUAL 0)
    message(FATAL_ERROR "${CPACK_DIEROLL_PROGRAM} asks for no C library version")
  endif()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6 (>= ${dieroll_newest})")
endif()
