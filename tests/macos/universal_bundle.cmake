# cmake -DARM64=<Plovix.app> -DX86_64=<Plovix.app> -DOUTPUT=<folder> -P universal_bundle.cmake
# Assembles <folder>/Plovix.app from the two macOS builds, as a Mac's deployment leaves it: one
# universal executable of both, the bundle's Info.plist and Resources, and in Frameworks and PlugIns
# named placeholders of the Qt frameworks and the cocoa platform plugin that macdeployqt copies
# there on a Mac (none can be had here). Then zips it into <folder>/Plovix.zip as make package does
# on a Mac, links kept.
foreach(variable ARM64 X86_64 OUTPUT)
  if(NOT ${variable})
    message(FATAL_ERROR "universal_bundle.cmake needs -D${variable}=...")
  endif()
endforeach()
# Debian's llvm package (tools/debian-packages-tests) names it after its version.
find_program(LIPO NAMES llvm-lipo llvm-lipo-14 REQUIRED)

set(executable Contents/MacOS/Plovix)
# Everything but the executable is made from the same sources: both builds must agree on it.
file(GLOB_RECURSE arm64_files LIST_DIRECTORIES false RELATIVE ${ARM64} ${ARM64}/*)
file(GLOB_RECURSE x86_64_files LIST_DIRECTORIES false RELATIVE ${X86_64} ${X86_64}/*)
if(NOT arm64_files STREQUAL x86_64_files)
  message(FATAL_ERROR
          "The two builds' bundles hold different files:\n${arm64_files}\n${x86_64_files}")
endif()
foreach(file IN LISTS arm64_files)
  if(NOT file STREQUAL executable)
    execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${ARM64}/${file} ${X86_64}/${file}
                    RESULT_VARIABLE differ)
    if(differ)
      message(FATAL_ERROR "The two builds' ${file} differ")
    endif()
  endif()
endforeach()

set(app ${OUTPUT}/Plovix.app)
file(REMOVE_RECURSE ${app} ${OUTPUT}/Plovix.zip)
file(MAKE_DIRECTORY ${OUTPUT})
file(COPY ${ARM64} DESTINATION ${OUTPUT})
file(REMOVE ${app}/${executable})
execute_process(COMMAND ${LIPO} -create -output ${app}/${executable} ${ARM64}/${executable}
                        ${X86_64}/${executable}
                COMMAND_ERROR_IS_FATAL ANY)

# A framework as Qt's build makes it: the library and its Resources in Versions/A, reached through
# the links Versions/Current, <name> and Resources.
foreach(name QtCore QtGui QtWidgets)
  set(framework ${app}/Contents/Frameworks/${name}.framework)
  file(WRITE ${framework}/Versions/A/${name}
       "Placeholder of Qt's ${name} framework, which macdeployqt copies here on a Mac.\n")
  file(WRITE ${framework}/Versions/A/Resources/Info.plist
       "Placeholder of the Info.plist of Qt's ${name} framework.\n")
  file(CREATE_LINK A ${framework}/Versions/Current SYMBOLIC)
  file(CREATE_LINK Versions/Current/${name} ${framework}/${name} SYMBOLIC)
  file(CREATE_LINK Versions/Current/Resources ${framework}/Resources SYMBOLIC)
endforeach()
file(WRITE ${app}/Contents/PlugIns/platforms/libqcocoa.dylib
     "Placeholder of Qt's cocoa platform plugin, which macdeployqt copies here on a Mac.\n")

execute_process(COMMAND ${CMAKE_COMMAND} -E tar cf Plovix.zip --format=zip Plovix.app
                WORKING_DIRECTORY ${OUTPUT} COMMAND_ERROR_IS_FATAL ANY)
message(STATUS "${app}, ${OUTPUT}/Plovix.zip")
