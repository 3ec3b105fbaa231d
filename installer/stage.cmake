# Makes the installer folder DEST from the built programs and the staged
# application folder APPDIR.
file(REMOVE_RECURSE "${DEST}")
file(MAKE_DIRECTORY "${DEST}")
file(COPY "${PROGRAM}" "${INSTALLER}" "${ICON}" DESTINATION "${DEST}")
file(COPY_FILE "${README}" "${DEST}/README.txt")
file(GLOB staged LIST_DIRECTORIES true RELATIVE "${APPDIR}" "${APPDIR}/*")
foreach(item ${staged})
  file(COPY "${APPDIR}/${item}" DESTINATION "${DEST}")
endforeach()
file(MAKE_DIRECTORY "${DEST}/img" "${DEST}/TDS")
