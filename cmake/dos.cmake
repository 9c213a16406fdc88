# Real-mode DOS, as .COM programs in 8086 code: clang compiles for MSP430,
# tools/msp430-to-8086 translates, clang assembles and lld links with the
# programs' own script (cmake/dos-8086-program.cmake). No C library.
#   cmake --preset dos   (or -DCMAKE_TOOLCHAIN_FILE=cmake/dos.cmake)
set(CMAKE_SYSTEM_NAME Generic)
set(CMAKE_SYSTEM_PROCESSOR i386)
set(DIEROLL_TARGET_DOS ON)

find_program(CMAKE_CXX_COMPILER NAMES clang++ REQUIRED)
find_program(DIEROLL_OBJCOPY NAMES llvm-objcopy objcopy REQUIRED)

# CMake's own test of the compiler builds a library, which needs no start-up.
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)
