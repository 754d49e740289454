# The application for macOS, built on another system where neither Qt for macOS nor the macOS SDK
# can be had. The Qt adapter and main.cpp compile against the headers of this system's Qt 6 and link
# against link stubs of macOS's QtCore, QtGui and QtWidgets frameworks, written at configure time
# from what this system's Qt exports (tools/macos/link_stubs.py): a call of a function that Qt does
# not export fails the link here, as it would on a Mac. CoreGraphics's stub exports the functions
# that Plovix declares for itself.
#
# Defines Qt6::Core, Qt6::Gui and Qt6::Widgets as find_package(Qt6) would,
# plovix_qt_resources(<target> <name> <prefix> <base> <file>...) in place of qt_add_resources, and
# plovix_sign_ad_hoc(<target>).
include(${CMAKE_CURRENT_LIST_DIR}/host-qt-headers.cmake)
find_package(Python3 3.9 REQUIRED COMPONENTS Interpreter)

foreach(query QT_INSTALL_LIBS QT_INSTALL_LIBEXECS QT_VERSION)
  execute_process(COMMAND ${PLOVIX_QMAKE} -query ${query} OUTPUT_VARIABLE plovix_${query}
                  OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
endforeach()

# Where the stubs are, a framework folder for every link, as the SDK's is on a Mac.
set(PLOVIX_LINK_STUBS ${PROJECT_BINARY_DIR}/link-stubs)
add_link_options(-F${PLOVIX_LINK_STUBS})
set(plovix_link_stubs_tool ${PROJECT_SOURCE_DIR}/tools/macos/link_stubs.py)
set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
             ${plovix_link_stubs_tool})

# The CoreGraphics functions that platform/macos/display_mirroring.cpp declares.
set(plovix_coregraphics_functions
  CGDisplayMirrorsDisplay
  CGDisplayRegisterReconfigurationCallback
  CGDisplayRemoveReconfigurationCallback
  CGGetOnlineDisplayList
)
execute_process(COMMAND ${Python3_EXECUTABLE} -B ${plovix_link_stubs_tool} system
                        ${PLOVIX_LINK_STUBS} ${PLOVIX_MACOS_ARCH} CoreGraphics
                        ${plovix_coregraphics_functions}
                COMMAND_ERROR_IS_FATAL ANY)

foreach(module Core Gui Widgets)
  set(library ${plovix_QT_INSTALL_LIBS}/libQt6${module}.so.6)
  execute_process(COMMAND ${Python3_EXECUTABLE} -B ${plovix_link_stubs_tool} qt ${PLOVIX_LINK_STUBS}
                          ${PLOVIX_MACOS_ARCH} ${module} ${library} ${plovix_QT_VERSION}
                  COMMAND_ERROR_IS_FATAL ANY)
  set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${library})
  add_library(Qt6::${module} INTERFACE IMPORTED)
  target_link_libraries(Qt6::${module} INTERFACE plovix_host_qt_headers "-framework Qt${module}")
endforeach()
target_link_libraries(Qt6::Gui INTERFACE Qt6::Core)
target_link_libraries(Qt6::Widgets INTERFACE Qt6::Gui)

# Compiled-in files, as qt_add_resources does it: rcc of this system's Qt writes C++ that only
# calls QtCore. Compressed with zlib, which every Qt reads.
function(plovix_qt_resources target name prefix base)
  set(qrc ${CMAKE_CURRENT_BINARY_DIR}/${name}.qrc)
  set(entries "")
  foreach(file IN LISTS ARGN)
    file(RELATIVE_PATH alias ${base} ${file})
    string(APPEND entries "    <file alias=\"${alias}\">${file}</file>\n")
  endforeach()
  file(CONFIGURE OUTPUT ${qrc} CONTENT
       "<RCC>\n  <qresource prefix=\"${prefix}\">\n${entries}  </qresource>\n</RCC>\n")
  set(source ${CMAKE_CURRENT_BINARY_DIR}/qrc_${name}.cpp)
  add_custom_command(OUTPUT ${source}
                     COMMAND ${plovix_QT_INSTALL_LIBEXECS}/rcc --name ${name} --no-zstd
                             --output ${source} ${qrc}
                     DEPENDS ${qrc} ${ARGN} VERBATIM)
  target_sources(${target} PRIVATE ${source})
endfunction()

# The executable signed ad hoc once linked. Zig's linker, like Apple's, signs what it links for
# arm64 itself (a Mac runs no unsigned arm64 code), and leaves x86_64 unsigned.
function(plovix_sign_ad_hoc target)
  if(PLOVIX_MACOS_ARCH STREQUAL "x86_64")
    add_custom_command(TARGET ${target} POST_BUILD
                       COMMAND ${Python3_EXECUTABLE} -B
                               ${PROJECT_SOURCE_DIR}/tools/macos/adhoc_sign.py
                               $<TARGET_FILE:${target}>
                       VERBATIM)
  endif()
endfunction()
