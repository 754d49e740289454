# cmake -DPRESET=macos-arm64 -DARCH=arm64 -DBINARY_DIR=<folder> -P build_check.cmake, from the
# source folder: configures and builds the macOS preset in BINARY_DIR, then checks that Plovix.app's
# executable and each test executable the build lists are Mach-O executables for ARCH. They cannot
# run here; linking them is the test.
foreach(variable PRESET ARCH BINARY_DIR)
  if(NOT ${variable})
    message(FATAL_ERROR "build_check.cmake needs -D${variable}=...")
  endif()
endforeach()

execute_process(COMMAND ${CMAKE_COMMAND} --preset ${PRESET} -B ${BINARY_DIR}
                COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND ${CMAKE_COMMAND} --build ${BINARY_DIR} COMMAND_ERROR_IS_FATAL ANY)

file(STRINGS ${BINARY_DIR}/test-executables.txt executables)
if(NOT executables)
  message(FATAL_ERROR "${PRESET} lists no test executables")
endif()
foreach(executable ${BINARY_DIR}/Plovix.app/Contents/MacOS/Plovix ${executables})
  execute_process(COMMAND file -b ${executable} OUTPUT_VARIABLE kind COMMAND_ERROR_IS_FATAL ANY)
  if(NOT kind MATCHES "^Mach-O 64-bit ${ARCH} executable")
    message(FATAL_ERROR "${executable} is not a Mach-O executable for ${ARCH}: ${kind}")
  endif()
  message(STATUS "${executable}: ${kind}")
endforeach()
