# Makes the installer folder DEST from the built programs and the staged
# application folder APPDIR. Files already there and unchanged are not copied
# again (file(COPY) compares their times), and what is no longer staged is
# removed, so that a rebuild stages only what changed.
cmake_minimum_required(VERSION 3.25)

get_filename_component(program_name "${PROGRAM}" NAME)
get_filename_component(installer_name "${INSTALLER}" NAME)
get_filename_component(icon_name "${ICON}" NAME)
file(GLOB staged LIST_DIRECTORIES true RELATIVE "${APPDIR}" "${APPDIR}/*")
set(expected ${program_name} ${installer_name} ${icon_name} README.txt img TDS ${staged})

file(MAKE_DIRECTORY "${DEST}")
file(GLOB present LIST_DIRECTORIES true RELATIVE "${DEST}" "${DEST}/*")
foreach(item ${present})
  if(NOT item IN_LIST expected)
    file(REMOVE_RECURSE "${DEST}/${item}")
  endif()
endforeach()

file(COPY "${PROGRAM}" "${INSTALLER}" "${ICON}" DESTINATION "${DEST}")
file(COPY_FILE "${README}" "${DEST}/README.txt" ONLY_IF_DIFFERENT)
foreach(item ${staged})
  file(COPY "${APPDIR}/${item}" DESTINATION "${DEST}")
endforeach()
file(MAKE_DIRECTORY "${DEST}/img" "${DEST}/TDS")
