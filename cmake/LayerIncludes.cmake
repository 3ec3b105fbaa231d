# cmake -DROOT=... -DSOURCES_FILE=... -DFORBIDDEN_FILE=... -DSTAMP=... -P LayerIncludes.cmake
# Stops the build when a service file includes a file of a higher layer
# (a window, the window part of the platform, the application): such a call
# would compile even where the header names no widget. SOURCES_FILE lists the
# service files, FORBIDDEN_FILE the higher layers' files, as paths relative to
# ROOT, the source folder, one per line.
cmake_minimum_required(VERSION 3.25)

file(STRINGS "${SOURCES_FILE}" sources)
file(STRINGS "${FORBIDDEN_FILE}" forbidden)
set(offences)
foreach(source ${sources})
  file(STRINGS "${ROOT}/${source}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  foreach(line ${includes})
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*$" "\\1" included "${line}")
    if(included IN_LIST forbidden)
      list(APPEND offences "  ${source} includes ${included}")
    endif()
  endforeach()
endforeach()
if(offences)
  list(JOIN offences "\n" text)
  message(FATAL_ERROR "A service includes a window or application file (layers: a lower "
                      "layer never reaches a higher one):\n${text}")
endif()
file(TOUCH "${STAMP}")
