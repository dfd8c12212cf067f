# version_agrees.cmake -- checks that every place that shows the version
# shows CMake's project version.
#
#   cmake -DVERSION=1.0 -DBUILD_DIR=build -DCHANGELOG=debian/changelog
#         [-DWEB_PAGE="build-web/dist/index.html;build-web/t_nebula.html"] -P version_agrees.cmake
#
# The three programs' --version in BUILD_DIR must print "NAME VERSION";
# each manual page in BUILD_DIR/man must name "t_nebula VERSION" in its .TH
# line; the newest entry of debian/changelog must be VERSION, or VERSION-N
# for a Debian revision N (an epoch "E:" before it is allowed); each web
# page given must carry VERSION in its <meta name="version"> tag. Every
# disagreement is listed, then it fails.
cmake_minimum_required(VERSION 3.20)

if(NOT VERSION OR NOT BUILD_DIR)
  message(FATAL_ERROR "version_agrees: give VERSION and BUILD_DIR")
endif()
set(faults)

foreach(name t_nebula t_nebula-setup t_nebula-forge)
  execute_process(COMMAND ${BUILD_DIR}/${name} --version OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc
                  OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT rc EQUAL 0 OR NOT out STREQUAL "${name} ${VERSION}")
    list(APPEND faults "${name} --version says \"${out}\" (exit ${rc}), not \"${name} ${VERSION}\"")
  endif()
endforeach()

file(GLOB man_pages ${BUILD_DIR}/man/*.6)
if(NOT man_pages)
  list(APPEND faults "no manual pages in ${BUILD_DIR}/man")
endif()
foreach(page ${man_pages})
  file(STRINGS ${page} th REGEX "^\\.TH ")
  if(NOT th MATCHES "\"t_nebula ([^\"]*)\"" OR NOT CMAKE_MATCH_1 STREQUAL VERSION)
    list(APPEND faults "${page}: its .TH line \"${th}\" does not name t_nebula ${VERSION}")
  endif()
endforeach()

if(CHANGELOG)
  file(STRINGS ${CHANGELOG} first LIMIT_COUNT 1)
  if(NOT first MATCHES "^[a-z0-9.+-]+ \\(([0-9]+:)?([^)-]+)(-[^)]+)?\\) ")
    list(APPEND faults "${CHANGELOG}: cannot read a version from \"${first}\"")
  elseif(NOT CMAKE_MATCH_2 STREQUAL VERSION)
    list(APPEND faults "${CHANGELOG}: the newest entry is ${CMAKE_MATCH_2}, not ${VERSION}")
  endif()
endif()

foreach(page ${WEB_PAGE})
  file(READ ${page} text)
  if(NOT text MATCHES "<meta name=\"version\" content=\"([^\"]*)\"" OR NOT CMAKE_MATCH_1 STREQUAL VERSION)
    list(APPEND faults "${page}: no <meta name=\"version\" content=\"${VERSION}\">")
  endif()
endforeach()

if(faults)
  list(JOIN faults "\n  " text)
  message(FATAL_ERROR "The version is not the same everywhere:\n  ${text}")
endif()
message(STATUS "version ${VERSION} everywhere")
