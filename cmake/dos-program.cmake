# DIEROLL.COM: the program with its own start-up and the few runtime
# functions the compiler calls, linked as one segment and copied out flat.
# The linked ELF file stays beside it, for disassembly.
set(dos_link_script ${PROJECT_SOURCE_DIR}/src/dos_start/dieroll_com.ld)

# A .COM program from the given sources, written as <name>.COM.
function(dieroll_dos_program target name)
  add_executable(${target} src/dos_start/entry.cpp src/dos_start/runtime.cpp ${ARGN})
  target_include_directories(${target} PRIVATE src)
  target_link_options(${target} PRIVATE -Wl,-T,${dos_link_script} -Wl,--gc-sections)
  set_target_properties(${target} PROPERTIES OUTPUT_NAME ${name} SUFFIX .ELF LINK_DEPENDS ${dos_link_script})
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${DIEROLL_OBJCOPY} -O binary $<TARGET_FILE:${target}> ${CMAKE_BINARY_DIR}/${name}.COM
    COMMENT "Writing ${name}.COM")
endfunction()

dieroll_dos_program(dieroll DIEROLL src/dos_start/start.cpp src/dos_start/command_tail.cpp)
target_link_libraries(dieroll PRIVATE dieroll_core dieroll_platform dieroll_warnings)

if(DIEROLL_BUILD_TESTS)
  # The tests read DOS's text screen with this helper.
  dieroll_dos_program(screen_dump SCREEN tests/dos/screen_dump.cpp)
  target_link_libraries(screen_dump PRIVATE dieroll_platform dieroll_warnings)

  # Starts DIEROLL.COM in exactly the memory it is given, with keys typed
  # ahead and ESP's upper half set.
  add_executable(dos_test_loader tests/dos/loader.cpp)
  target_link_options(dos_test_loader PRIVATE -Wl,-T,${dos_link_script})
  set_target_properties(dos_test_loader PROPERTIES OUTPUT_NAME LOADER SUFFIX .ELF LINK_DEPENDS ${dos_link_script})
  add_custom_command(TARGET dos_test_loader POST_BUILD
    COMMAND ${DIEROLL_OBJCOPY} -O binary $<TARGET_FILE:dos_test_loader> ${CMAKE_BINARY_DIR}/LOADER.COM
    COMMENT "Writing LOADER.COM")

  # On a 386 without a maths coprocessor any x87 instruction would stop the
  # program: the disassembly must hold none.
  enable_testing()
  find_package(Python3 REQUIRED COMPONENTS Interpreter)
  find_program(DIEROLL_OBJDUMP NAMES objdump REQUIRED)
  find_program(DIEROLL_NM NAMES nm llvm-nm REQUIRED)
  add_test(NAME dos_no_x87_instructions
           COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/tests/dos/no_x87_test.py ${DIEROLL_OBJDUMP}
                   $<TARGET_FILE:dieroll>)
  # On an 8086 or a 286 the program must refuse, not hang.
  add_test(NAME dos_entry_8086_instructions
           COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/tests/dos/entry_8086_test.py ${DIEROLL_OBJDUMP}
                   ${DIEROLL_NM} $<TARGET_FILE:dieroll>)
endif()
