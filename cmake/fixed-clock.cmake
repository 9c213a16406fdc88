# The tests' fixed clock, tests/fixed_clock_preload.cpp, a library preloaded
# into the program under test and into what runs it (wine, DOSBox):
#   include(cmake/fixed-clock.cmake)
#       sets DIEROLL_FIXED_CLOCK_OPTIONS, the options it is compiled with
#   cmake -DOUTPUT=<file> -P cmake/fixed-clock.cmake
#       builds it by the host's C++ compiler, for a harness whose own build
#       is not a Linux one (Windows, DOS)
# Its time() must be the C library's 32-bit one where that differs from the
# 64-bit time the program is built with, so it is built without 64-bit time.
set(DIEROLL_FIXED_CLOCK_OPTIONS -U_TIME_BITS)

if(CMAKE_SCRIPT_MODE_FILE)
  if(NOT OUTPUT)
    message(FATAL_ERROR "usage: cmake -DOUTPUT=<file> -P cmake/fixed-clock.cmake")
  endif()
  find_program(host_compiler NAMES c++ g++ clang++ REQUIRED)
  get_filename_component(tree ${CMAKE_CURRENT_LIST_DIR}/.. ABSOLUTE)
  execute_process(COMMAND ${host_compiler} -std=c++17 -O2 -shared -fPIC ${DIEROLL_FIXED_CLOCK_OPTIONS}
                          -I${tree}/src -o ${OUTPUT} ${tree}/tests/fixed_clock_preload.cpp -ldl
                  RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "the fixed clock did not build")
  endif()
endif()
