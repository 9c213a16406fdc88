# .COM programs for every PC from the 8088 on. clang has no 8086 back end,
# so each C++ source is compiled for MSP430, a 16-bit processor with a flat
# 64 KiB address space, and tools/msp430-to-8086 turns that assembly into
# 8086 assembly, which clang's assembler and lld make a .COM with the
# one-segment link script. A few routines are 8086 assembly from the start:
# the entry, the interrupts, and the helpers the compiled code calls for
# multiplication, division and block copies.
#
# -Os by default: it makes the smallest code that keeps the speed, and the
# translator and the helpers are checked at -O1, -O2 and -Oz too; clang
# 14's MSP430 back end miscompiles a 16-bit x <= 0xFFFF at -O0.
set(DIEROLL_8086_OPTIMIZATION -Os CACHE STRING "clang's optimization for the 8086 programs: -Os, -O1, -O2 or -Oz")
set_property(CACHE DIEROLL_8086_OPTIMIZATION PROPERTY STRINGS -Os -O1 -O2 -Oz)
if(NOT DIEROLL_8086_OPTIMIZATION MATCHES "^-O(s|z|1|2)$")
  message(FATAL_ERROR "DIEROLL_8086_OPTIMIZATION must be -Os, -O1, -O2 or -Oz, not '${DIEROLL_8086_OPTIMIZATION}'")
endif()
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(dieroll_8086_translator ${PROJECT_SOURCE_DIR}/tools/msp430-to-8086)
# Its parts, which a change to any of retranslates everything.
file(GLOB dieroll_8086_translator_parts CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tools/msp430_8086/*.py)
# Every translated file is proven equal to clang's code before it is
# assembled, by tools/validate-8086 with the z3 solver: a Python that has
# it (Debian's python3-z3 is the system's Python's).
set(dieroll_8086_validator ${PROJECT_SOURCE_DIR}/tools/validate-8086)
find_program(DIEROLL_OBJDUMP NAMES objdump REQUIRED)
find_program(DIEROLL_LLD NAMES ld.lld REQUIRED)
if(NOT DIEROLL_Z3_PYTHON)
  foreach(candidate IN ITEMS ${Python3_EXECUTABLE} /usr/bin/python3)
    execute_process(COMMAND ${candidate} -c "import z3" RESULT_VARIABLE no_z3 OUTPUT_QUIET ERROR_QUIET)
    if(no_z3 EQUAL 0)
      set(DIEROLL_Z3_PYTHON ${candidate} CACHE FILEPATH "The Python that proves the 8086 translation (with z3)")
      break()
    endif()
  endforeach()
  if(NOT DIEROLL_Z3_PYTHON)
    message(FATAL_ERROR "The DOS build proves its translation with the z3 solver: install python3-z3")
  endif()
endif()
set(dieroll_8086_flags
    --target=msp430 -std=c++17 ${DIEROLL_8086_OPTIMIZATION} -ffreestanding -nostdlibinc -nostdinc++ -fno-exceptions -fno-rtti
    -fno-threadsafe-statics -ffunction-sections -fdata-sections
    -Wall -Wextra -Wpedantic -Wconversion -Wsign-conversion -Wshadow -Wold-style-cast -Wcast-qual
    -I${PROJECT_SOURCE_DIR}/src -I${CMAKE_BINARY_DIR}/generated)
if(DIEROLL_WARNINGS_AS_ERRORS)
  list(APPEND dieroll_8086_flags -Werror)
endif()
# A line table for the debugger, in the .ELF beside each .COM: the .COM is
# the same without it.
option(DIEROLL_8086_LINE_TABLE "Give the 8086 programs a line table (-g) in their .ELF files" OFF)
if(DIEROLL_8086_LINE_TABLE)
  list(APPEND dieroll_8086_flags -g)
endif()

# An object file for each source of a target: C++ by way of MSP430
# assembly, .s as it is.
function(dieroll_8086_objects out target)
  set(objects)
  set(proofs)
  set(msp430_objects)
  foreach(source IN LISTS ARGN)
    get_filename_component(stem ${source} NAME_WE)
    get_filename_component(extension ${source} EXT)
    set(base ${CMAKE_CURRENT_BINARY_DIR}/8086/${target}/${stem})
    # A source of the tree, or one a build step writes (a whole path).
    if(NOT IS_ABSOLUTE ${source})
      set(source ${PROJECT_SOURCE_DIR}/${source})
    endif()
    set(assembly ${source})
    if(extension STREQUAL ".cpp")
      add_custom_command(
        OUTPUT ${base}.msp430.s
        COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/8086/${target}
        COMMAND ${CMAKE_CXX_COMPILER} ${dieroll_8086_flags} -MD -MF ${base}.d -S -o ${base}.msp430.s ${source}
        DEPENDS ${source}
        DEPFILE ${base}.d
        COMMENT "Compiling ${source} for MSP430" VERBATIM)
      add_custom_command(
        OUTPUT ${base}.8086.s
        COMMAND ${Python3_EXECUTABLE} ${dieroll_8086_translator} ${base}.msp430.s ${base}.8086.s
        DEPENDS ${base}.msp430.s ${dieroll_8086_translator} ${dieroll_8086_translator_parts}
        COMMENT "Translating ${stem} to 8086 code" VERBATIM)
      add_custom_command(
        OUTPUT ${base}.proof
        COMMAND ${DIEROLL_Z3_PYTHON} ${dieroll_8086_validator} ${base}.msp430.s ${base}.8086.s --report ${base}.proof
        DEPENDS ${base}.msp430.s ${base}.8086.s ${dieroll_8086_validator}
        COMMENT "Proving ${stem}'s 8086 code equal to its MSP430 code" VERBATIM)
      set(assembly ${base}.8086.s)
      set(proof ${base}.proof)
      # The same MSP430 code as an object, for the simulator, but the DOS
      # platform's and start's, which the simulator's stand for.
      add_custom_command(
        OUTPUT ${base}.msp430.o
        COMMAND ${CMAKE_CXX_COMPILER} --target=msp430 -c -o ${base}.msp430.o ${base}.msp430.s
        DEPENDS ${base}.msp430.s
        COMMENT "Assembling ${stem} for MSP430" VERBATIM)
      if(NOT source MATCHES "/src/platform/|/src/dos_start/start\\.cpp$")
        list(APPEND msp430_objects ${base}.msp430.o)
      endif()
    else()
      set(proof)
    endif()
    add_custom_command(
      OUTPUT ${base}.o
      COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/8086/${target}
      COMMAND ${CMAKE_CXX_COMPILER} --target=i386-unknown-none-elf -c -o ${base}.o ${assembly}
      DEPENDS ${assembly} ${proof}
      COMMENT "Assembling ${stem} for the 8086" VERBATIM)
    list(APPEND objects ${base}.o)
    # The status routines proven to mean what the validator takes the
    # translation's calls of them to mean; and the helpers whose contract
    # the solver can take in, to it.
    if(stem STREQUAL "runtime_8086")
      add_custom_command(
        OUTPUT ${base}.proof
        COMMAND ${DIEROLL_Z3_PYTHON} ${dieroll_8086_validator} --runtime ${source} --report ${base}.proof
        DEPENDS ${source} ${dieroll_8086_validator}
        COMMENT "Proving the status routines and helpers of ${stem}" VERBATIM)
      list(APPEND proofs ${base}.proof)
    endif()
  endforeach()
  set(${out} ${objects} PARENT_SCOPE)
  set(${out}_proofs ${proofs} PARENT_SCOPE)
  set(${out}_msp430 ${msp430_objects} PARENT_SCOPE)
endfunction()

# The simulator's start, helpers and platform, compiled for MSP430 into
# the folder of the target that links them, with the program's own start
# on the simulator if it has one (dieroll_8086_simulator_start).
set(dieroll_msp430_simulator ${PROJECT_SOURCE_DIR}/tests/dos/msp430)
function(dieroll_msp430_simulator_objects out target)
  set(folder ${CMAKE_CURRENT_BINARY_DIR}/8086/${target}/simulator)
  set(objects)
  foreach(source IN ITEMS start.s helpers.cpp simulator_platform.cpp ${dieroll_8086_simulator_start})
    get_filename_component(stem ${source} NAME_WE)
    set(source ${dieroll_msp430_simulator}/${source})
    if(stem STREQUAL "start")
      set(flags --target=msp430)
    else()
      set(flags ${dieroll_8086_flags} -fno-builtin)
    endif()
    add_custom_command(
      OUTPUT ${folder}/${stem}.o
      COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}
      COMMAND ${CMAKE_CXX_COMPILER} ${flags} -c -o ${folder}/${stem}.o ${source}
      DEPENDS ${source}
      COMMENT "Compiling the simulator's ${stem} for MSP430" VERBATIM)
    list(APPEND objects ${folder}/${stem}.o)
  endforeach()
  set(${out} ${objects} PARENT_SCOPE)
endfunction()

# NAME.COM from the sources, with the linked ELF file beside it.
function(dieroll_8086_program target name)
  dieroll_8086_objects(objects ${target} ${ARGN})
  set(elf ${CMAKE_BINARY_DIR}/${name}.ELF)
  # The program proper has the output buffer the link script leaves uncleared.
  set(program_options)
  if(name STREQUAL "DIEROLL")
    set(program_options -Wl,--defsym=dos_has_output_buffer=1)
  endif()
  add_custom_command(
    OUTPUT ${CMAKE_BINARY_DIR}/${name}.COM ${elf}
    COMMAND ${CMAKE_CXX_COMPILER} --target=i386-unknown-none-elf -nostdlib -static -fuse-ld=lld -Wl,--no-pie
            -Wl,-T,${dos_link_script} -Wl,--gc-sections ${program_options} -o ${elf} ${objects}
    COMMAND ${DIEROLL_OBJCOPY} -O binary ${elf} ${CMAKE_BINARY_DIR}/${name}.COM
    DEPENDS ${objects} ${objects_proofs} ${dos_link_script}
    COMMENT "Linking ${name}.COM for the 8086" VERBATIM)
  # A test program may also be run on the MSP430 simulator, as NAME.MSP:
  # the same MSP430 code the translator was given, with the simulator's
  # platform, so that a difference from the host is told from one from
  # the 8086.
  set(outputs ${CMAKE_BINARY_DIR}/${name}.COM)
  if(dieroll_8086_simulated)
    dieroll_msp430_simulator_objects(simulator ${target})
    add_custom_command(
      OUTPUT ${CMAKE_BINARY_DIR}/${name}.MSP
      COMMAND ${DIEROLL_LLD} -m msp430elf -T ${dieroll_msp430_simulator}/simulator.ld --gc-sections
              -o ${CMAKE_BINARY_DIR}/${name}.MSP ${objects_msp430} ${simulator}
      DEPENDS ${objects_msp430} ${simulator} ${dieroll_msp430_simulator}/simulator.ld
      COMMENT "Linking ${name}.MSP for the MSP430 simulator" VERBATIM)
    list(APPEND outputs ${CMAKE_BINARY_DIR}/${name}.MSP)
  endif()
  # A program the tests build themselves (the corpus) is left out of ALL.
  if(dieroll_8086_left_out_of_all)
    add_custom_target(${target} DEPENDS ${outputs})
  else()
    add_custom_target(${target} ALL DEPENDS ${outputs})
  endif()
endfunction()

# The start-up, the run-time helpers and the platform, which every DOS
# program of the project links; and the portable core.
set(dieroll_8086_platform
    src/dos_start/entry_8086.s src/dos_start/runtime_8086.s src/platform/dos/services_8086.s src/platform/dos.cpp
    src/platform/console_key.cpp)
include(${PROJECT_SOURCE_DIR}/cmake/core-sources.cmake)
set(dieroll_8086_core ${dieroll_8086_platform} ${DIEROLL_CORE_SOURCES})
