# Real-mode DOS, as a .COM program: clang's 16-bit mode (which runs on a 386
# or later), no C library, linked by lld with the program's own script.
#   cmake --preset dos   (or -DCMAKE_TOOLCHAIN_FILE=cmake/dos.cmake)
set(CMAKE_SYSTEM_NAME Generic)
set(CMAKE_SYSTEM_PROCESSOR i386)
set(DIEROLL_TARGET_DOS ON)

find_program(CMAKE_CXX_COMPILER NAMES clang++ REQUIRED)
find_program(DIEROLL_OBJCOPY NAMES llvm-objcopy objcopy REQUIRED)

# Only the compiler's own freestanding headers (<stdint.h>, <stddef.h>), no
# C or C++ library's, which are made for another system. No exceptions, no
# unwind tables, no position-independent code: the program sits at a fixed
# offset. Every function and object in a section of its own, in every
# library, so that the linker drops whatever the program does not use.
set(CMAKE_CXX_FLAGS_INIT
    "-m16 -march=i386 -ffreestanding -nostdlibinc -nostdinc++ -fno-exceptions -fno-rtti -fno-asynchronous-unwind-tables -fno-unwind-tables -fno-pic -fno-stack-protector -fno-threadsafe-statics -ffunction-sections -fdata-sections")
set(CMAKE_CXX_FLAGS_RELEASE_INIT "-Os")
# Unoptimised code would not fit the one segment with the output buffer and
# the stack: a debug build is optimised as far as debugging allows.
set(CMAKE_CXX_FLAGS_DEBUG_INIT "-Og -g")
# The header options mean nothing to a link.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-Wno-unused-command-line-argument -m16 -nostdlib -static -fuse-ld=lld -Wl,--no-pie")

# Without a start-up of its own no test program links.
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)
