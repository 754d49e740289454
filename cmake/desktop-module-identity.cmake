# Writes the identity that the executable and the desktop services module are both built with:
# Plovix's version and the build tree (from BUILD, written at configure time) and a hash of the
# interface they share, desktop_services.h and every platform header it includes, read anew at each
# build. A depfile names those headers, so that a change to any of them makes a new identity.
#
# cmake -DSOURCE_DIR=<src> -DINTERFACE=<header below src> -DBUILD=<file> -DOUTPUT=<header>
#       -DDEPFILE=<file> -P desktop-module-identity.cmake

cmake_minimum_required(VERSION 3.25)

set(headers)
set(pending ${INTERFACE})
while(pending)
  list(POP_FRONT pending header)
  if(header IN_LIST headers OR NOT EXISTS ${SOURCE_DIR}/${header})
    continue()
  endif()
  list(APPEND headers ${header})
  file(STRINGS ${SOURCE_DIR}/${header} includes REGEX "^#include \"platform/[^\"]+\"")
  foreach(line IN LISTS includes)
    string(REGEX REPLACE "^#include \"([^\"]+)\".*" "\\1" included "${line}")
    list(APPEND pending ${included})
  endforeach()
endwhile()

# Each header's name and content, so that moving text from one header to another counts too.
set(interface "")
set(depends "")
foreach(header IN LISTS headers)
  file(READ ${SOURCE_DIR}/${header} content)
  string(APPEND interface "${header}\n${content}\n")
  string(REPLACE " " "\\ " escaped "${SOURCE_DIR}/${header}")
  string(APPEND depends " ${escaped}")
endforeach()
string(SHA256 hash "${interface}")
string(SUBSTRING ${hash} 0 16 hash)
file(READ ${BUILD} build)
string(STRIP "${build}" build)

file(WRITE ${OUTPUT} "#pragma once

// Made by the build (cmake/desktop-module-identity.cmake): a desktop services module is used only
// by an executable of the same version, build tree and shared interface.
#define PLOVIX_DESKTOP_MODULE_IDENTITY \"${build}+${hash}\"
")
string(REPLACE " " "\\ " target "${OUTPUT}")
file(WRITE ${DEPFILE} "${target}:${depends}\n")
