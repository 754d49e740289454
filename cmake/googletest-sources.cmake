# GoogleTest for a build for another system, built from the sources of Debian's googletest package;
# they name their targets as find_package(GTest) does (GTest::gtest, GTest::gmock, ...).
set(PLOVIX_GOOGLETEST_SOURCES /usr/src/googletest CACHE PATH "GoogleTest's sources")
if(NOT EXISTS ${PLOVIX_GOOGLETEST_SOURCES}/CMakeLists.txt)
  message(FATAL_ERROR "No GoogleTest sources in ${PLOVIX_GOOGLETEST_SOURCES}: tools/install-deps installs them")
endif()
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(${PLOVIX_GOOGLETEST_SOURCES} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
