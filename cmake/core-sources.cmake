# The portable core, every system's the same code: one list, which the host
# and Windows builds (CMakeLists.txt), the DOS build
# (cmake/dos-8086-program.cmake) and tools/lint read.
#   include(cmake/core-sources.cmake)   sets DIEROLL_CORE_SOURCES
#   cmake -P cmake/core-sources.cmake   prints them, a line each
set(DIEROLL_CORE_SOURCES
    src/command_line.cpp
    src/decimal_text.cpp
    src/expression_parser.cpp
    src/output.cpp
    src/pause.cpp
    src/random_source.cpp
    src/rolls.cpp)
if(CMAKE_SCRIPT_MODE_FILE)
  foreach(source IN LISTS DIEROLL_CORE_SOURCES)
    execute_process(COMMAND ${CMAKE_COMMAND} -E echo "${source}")
  endforeach()
endif()
