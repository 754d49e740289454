# Builds for macOS on another system with Zig's clang, which brings macOS's libc headers, libc++
# and libSystem's stubs: the executables link, but only a Mac runs them. PLOVIX_MACOS_ARCH is arm64
# or x86_64; tools/install-deps puts Zig into build/toolchain/.
set(CMAKE_SYSTEM_NAME Darwin)
set(CMAKE_SYSTEM_PROCESSOR ${PLOVIX_MACOS_ARCH})
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES PLOVIX_MACOS_ARCH)

if(PLOVIX_MACOS_ARCH STREQUAL "arm64")
  set(zig_arch aarch64)
elseif(PLOVIX_MACOS_ARCH STREQUAL "x86_64")
  set(zig_arch x86_64)
else()
  message(FATAL_ERROR "PLOVIX_MACOS_ARCH must be arm64 or x86_64, not '${PLOVIX_MACOS_ARCH}'")
endif()
# The oldest macOS the bundle's Info.plist admits.
set(zig_target ${zig_arch}-macos.11.0)

get_filename_component(zig ${CMAKE_CURRENT_LIST_DIR}/../build/toolchain/zig-0.11.0/zig ABSOLUTE)
if(NOT EXISTS ${zig})
  message(FATAL_ERROR "No Zig at ${zig}: tools/install-deps installs it")
endif()
set(CMAKE_C_COMPILER ${zig} cc -target ${zig_target})
set(CMAKE_CXX_COMPILER ${zig} c++ -target ${zig_target})
# Nothing is installed for macOS here, so nothing needs its install names changed.
find_program(CMAKE_INSTALL_NAME_TOOL true REQUIRED)
foreach(lang C CXX)
  set(CMAKE_${lang}_ARCHIVE_CREATE "\"${zig}\" ar qc <TARGET> <OBJECTS>")
  set(CMAKE_${lang}_ARCHIVE_APPEND "\"${zig}\" ar q <TARGET> <OBJECTS>")
  set(CMAKE_${lang}_ARCHIVE_FINISH "\"${zig}\" ranlib <TARGET>")
endforeach()

# Headers and libraries for macOS come from Zig alone; this system's programs may still be run.
set(CMAKE_FIND_ROOT_PATH ${CMAKE_CURRENT_LIST_DIR}/../build/toolchain)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
