# A Linux build for another Debian architecture, by Debian's cross compiler
# for it, with DIEROLL_DEBIAN_ARCH the architecture as dpkg names it:
#   cmake -S . -B build/linux-arm64 --toolchain cmake/debian-cross.cmake -DDIEROLL_DEBIAN_ARCH=arm64
# tools/check-arch installs what it needs and runs its tests: i386 natively
# (an amd64 kernel runs its programs), the others under qemu.
set(CMAKE_TRY_COMPILE_PLATFORM_VARIABLES DIEROLL_DEBIAN_ARCH)
# Each architecture: the compilers' prefix, the multiarch folder, the
# processor.
set(dieroll_cross_i386 i686-linux-gnu i386-linux-gnu i686)
set(dieroll_cross_armhf arm-linux-gnueabihf arm-linux-gnueabihf armv7l)
set(dieroll_cross_arm64 aarch64-linux-gnu aarch64-linux-gnu aarch64)
set(dieroll_cross_s390x s390x-linux-gnu s390x-linux-gnu s390x)
if(NOT DEFINED dieroll_cross_${DIEROLL_DEBIAN_ARCH})
  message(FATAL_ERROR "DIEROLL_DEBIAN_ARCH must be one of i386, armhf, arm64, s390x (it is '${DIEROLL_DEBIAN_ARCH}')")
endif()
list(GET dieroll_cross_${DIEROLL_DEBIAN_ARCH} 0 dieroll_cross_prefix)
list(GET dieroll_cross_${DIEROLL_DEBIAN_ARCH} 1 CMAKE_LIBRARY_ARCHITECTURE)
list(GET dieroll_cross_${DIEROLL_DEBIAN_ARCH} 2 CMAKE_SYSTEM_PROCESSOR)

set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_C_COMPILER ${dieroll_cross_prefix}-gcc)
set(CMAKE_CXX_COMPILER ${dieroll_cross_prefix}-g++)

set(CMAKE_FIND_ROOT_PATH /usr/${dieroll_cross_prefix})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
