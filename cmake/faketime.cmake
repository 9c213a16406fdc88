# libfaketime, which fixes the clock for the tests that run the built
# program. One lookup for every test and tool:
#   include(cmake/faketime.cmake)   sets DIEROLL_FAKETIME_LIBRARY
#   cmake -P cmake/faketime.cmake   prints its path (nothing when missing)
# The host's own multiarch folder comes first, so that a 64-bit program
# (wine64's too) gets the 64-bit library.
if(CMAKE_LIBRARY_ARCHITECTURE)
  set(dieroll_multiarch ${CMAKE_LIBRARY_ARCHITECTURE})
else()
  execute_process(COMMAND uname -m OUTPUT_VARIABLE dieroll_machine OUTPUT_STRIP_TRAILING_WHITESPACE)
  set(dieroll_multiarch ${dieroll_machine}-linux-gnu)
endif()
file(GLOB dieroll_other_multiarch LIST_DIRECTORIES true /usr/lib/*/faketime)
find_file(DIEROLL_FAKETIME_LIBRARY libfaketime.so.1
          PATHS /usr/lib/${dieroll_multiarch}/faketime /usr/lib/faketime /usr/local/lib/faketime ${dieroll_other_multiarch}
          NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH
          DOC "libfaketime, which fixes the clock for the whole-program tests")
if(CMAKE_SCRIPT_MODE_FILE AND DIEROLL_FAKETIME_LIBRARY)
  execute_process(COMMAND ${CMAKE_COMMAND} -E echo "${DIEROLL_FAKETIME_LIBRARY}")
endif()
