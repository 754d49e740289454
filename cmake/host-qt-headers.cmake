# plovix_host_qt_headers: the headers of the Qt that qmake6 on the system that builds belongs to,
# for compiling Qt code for another system (cmake/macos-cross-app.cmake links it).
find_program(PLOVIX_QMAKE NAMES qmake6 REQUIRED)
execute_process(COMMAND ${PLOVIX_QMAKE} -query QT_INSTALL_HEADERS
                OUTPUT_VARIABLE plovix_qt_headers OUTPUT_STRIP_TRAILING_WHITESPACE
                COMMAND_ERROR_IS_FATAL ANY)
add_library(plovix_host_qt_headers INTERFACE)
target_include_directories(plovix_host_qt_headers SYSTEM INTERFACE
  ${plovix_qt_headers} ${plovix_qt_headers}/QtCore ${plovix_qt_headers}/QtGui
  ${plovix_qt_headers}/QtWidgets)
target_compile_definitions(plovix_host_qt_headers INTERFACE QT_CORE_LIB QT_GUI_LIB QT_WIDGETS_LIB
                                                            QT_NO_KEYWORDS)
