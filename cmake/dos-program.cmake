# DIEROLL.COM: the program with its own start-up and the few runtime
# functions the compiler calls, linked as one segment and copied out flat,
# in 8086 code for every PC. The linked ELF file stays beside it, for
# disassembly.
set(dos_link_script ${PROJECT_SOURCE_DIR}/src/dos_start/dieroll_com.ld)

include(${PROJECT_SOURCE_DIR}/cmake/dos-8086-program.cmake)

# For the tests, DIEROLL.MSP too: the program's MSP430 code on the
# simulator, started as DOS starts it.
if(DIEROLL_BUILD_TESTS)
  set(dieroll_8086_simulated ON)
  set(dieroll_8086_simulator_start dieroll_start.cpp)
endif()
dieroll_8086_program(dieroll DIEROLL ${dieroll_8086_core} src/dos_start/start.cpp src/dos_start/command_tail.cpp)
unset(dieroll_8086_simulated)
unset(dieroll_8086_simulator_start)

if(DIEROLL_BUILD_TESTS)
  # The tests read DOS's text screen with this helper.
  dieroll_8086_program(screen_dump SCREEN ${dieroll_8086_platform} tests/dos/screen_dump.cpp)
  # The run-time helpers' products, quotients and block copies, for a test
  # to check on the host; and two static constructors, one in each source.
  dieroll_8086_program(arithmetic_check ARITH ${dieroll_8086_platform} tests/dos/second_constructor.cpp
                       tests/dos/arithmetic_check.cpp)
  # The BIOS tick count, for bench/dos/speed.js.
  dieroll_8086_program(dos_ticks TICKS bench/dos/ticks.s)
  # The translator's corpus, code it has not seen: kernels of the shapes
  # C++ takes, built with the rest, and programs generated from fixed seeds,
  # which corpus_test.js builds itself (one the translator refuses is
  # reported, not run). It runs each on an emulated 8086 beside the host's
  # build of the same source. DIEROLL_CORPUS_SEEDS sets how many generated
  # programs there are.
  set(DIEROLL_CORPUS_SEEDS 8 CACHE STRING "How many generated programs the translator's corpus has")
  set(corpus_source ${PROJECT_SOURCE_DIR}/tests/dos/corpus)
  set(corpus_manifest "CORPK ${corpus_source}/kernels.cpp\n")
  set(dieroll_8086_simulated ON)
  dieroll_8086_program(corpus_kernels CORPK ${dieroll_8086_platform} tests/dos/corpus/dos_entry.cpp
                       tests/dos/corpus/kernels.cpp)
  # And a known fault of clang's own, which the three ways must name, at
  # the levels where clang 14 makes it (at -Oz its code happens to be right).
  dieroll_8086_program(corpus_compiler_faults CORPF ${dieroll_8086_platform} tests/dos/corpus/dos_entry.cpp
                       tests/dos/corpus/compiler_faults.cpp)
  string(APPEND corpus_manifest "CORPF ${corpus_source}/compiler_faults.cpp - the-compiler's-fault:-Os,-O1,-O2\n")
  foreach(seed RANGE 1 ${DIEROLL_CORPUS_SEEDS})
    set(generated ${CMAKE_BINARY_DIR}/corpus/generated_${seed}.cpp)
    add_custom_command(OUTPUT ${generated}
                       COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/corpus
                       COMMAND ${Python3_EXECUTABLE} ${corpus_source}/generate.py ${seed} ${generated}
                               ${corpus_source}/corpus.h
                       DEPENDS ${corpus_source}/generate.py
                       COMMENT "Writing the corpus program of seed ${seed}" VERBATIM)
    set(dieroll_8086_left_out_of_all ON)
    dieroll_8086_program(corpus_${seed} CORP${seed} ${dieroll_8086_platform} tests/dos/corpus/dos_entry.cpp
                         ${generated})
    unset(dieroll_8086_left_out_of_all)
    string(APPEND corpus_manifest "CORP${seed} ${generated} corpus_${seed}\n")
  endforeach()
  file(WRITE ${CMAKE_BINARY_DIR}/corpus/programs.txt "${corpus_manifest}")
  unset(dieroll_8086_simulated)

  # Starts DIEROLL.COM in exactly the memory it is given, with keys typed
  # ahead; in 8086 instructions, so that it runs wherever the program does.
  dieroll_8086_program(dos_test_loader LOADER tests/dos/loader.s)

  enable_testing()
  find_package(Python3 REQUIRED COMPONENTS Interpreter)
  # Every instruction of the whole program, and of the test programs that
  # run beside it, is one an 8088 runs.
  add_test(NAME dos_only_8086_instructions
           COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/tests/dos/only_8086_test.py ${DIEROLL_OBJDUMP}
                   ${CMAKE_BINARY_DIR}/DIEROLL.ELF)
  foreach(helper LOADER SCREEN)
    add_test(NAME dos_only_8086_instructions_${helper}
             COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/tests/dos/only_8086_test.py ${DIEROLL_OBJDUMP}
                     ${CMAKE_BINARY_DIR}/${helper}.ELF 50)
  endforeach()
  # The translator refuses what it does not know, and carries the carry.
  add_test(NAME dos_translator
           COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/tests/dos/translator_test.py
                   ${PROJECT_SOURCE_DIR}/tools/msp430-to-8086 ${CMAKE_CXX_COMPILER})
  # The validator refuses what the translator's known faults write.
  add_test(NAME dos_translation_validator
           COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/tests/dos/validator_test.py
                   ${dieroll_8086_translator} ${dieroll_8086_validator} ${DIEROLL_Z3_PYTHON})
  # Its 8086 model gives what the host's processor does, on x86-64 (the
  # host the project is built on) with 16- and 8-bit operands.
  if(CMAKE_HOST_SYSTEM_PROCESSOR MATCHES "x86_64|AMD64")
    add_test(NAME dos_validator_8086_model
             COMMAND ${DIEROLL_Z3_PYTHON} ${PROJECT_SOURCE_DIR}/tests/dos/x86_model_test.py ${dieroll_8086_validator}
                     ${CMAKE_CXX_COMPILER})
  endif()
  # And its MSP430 model what mspdebug's simulator does.
  add_test(NAME dos_validator_msp430_model
           COMMAND ${DIEROLL_Z3_PYTHON} ${PROJECT_SOURCE_DIR}/tests/dos/msp430_model_test.py ${dieroll_8086_validator}
                   ${CMAKE_CXX_COMPILER} ${DIEROLL_LLD})
endif()

# The compile commands of every C++ source of the 8086 programs, for
# clang-tidy (tools/lint), as CMake writes them for its own targets.
set(dieroll_8086_sources)
foreach(source IN LISTS dieroll_8086_core ITEMS src/dos_start/start.cpp src/dos_start/command_tail.cpp
                                               tests/dos/screen_dump.cpp tests/dos/arithmetic_check.cpp
                                               tests/dos/corpus/dos_entry.cpp tests/dos/corpus/kernels.cpp
                                               tests/dos/corpus/host_entry.cpp tests/dos/corpus/compiler_faults.cpp
                                               tests/dos/msp430/helpers.cpp tests/dos/msp430/simulator_platform.cpp
                                               tests/dos/msp430/dieroll_start.cpp)
  if(source MATCHES "\\.cpp$" AND NOT source IN_LIST dieroll_8086_sources)
    list(APPEND dieroll_8086_sources ${source})
  endif()
endforeach()
string(JOIN " " dieroll_8086_command ${CMAKE_CXX_COMPILER} ${dieroll_8086_flags})
set(dieroll_8086_entries)
foreach(source IN LISTS dieroll_8086_sources)
  list(APPEND dieroll_8086_entries
       "  {\"directory\": \"${CMAKE_BINARY_DIR}\", \"file\": \"${PROJECT_SOURCE_DIR}/${source}\", \"command\": \"${dieroll_8086_command} -c ${PROJECT_SOURCE_DIR}/${source}\"}")
endforeach()
string(JOIN ",\n" dieroll_8086_entries ${dieroll_8086_entries})
file(WRITE ${CMAKE_BINARY_DIR}/8086/compile_commands.json "[\n${dieroll_8086_entries}\n]\n")
