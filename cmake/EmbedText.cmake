# Writes the text of a file as a C++ string constant into a header, for a
# program that the library hands over whole (run with cmake -P):
#   -DINPUT=file -DOUTPUT=header -DNAME=constant
file(READ "${INPUT}" text)
set(delimiter "kwtext")
string(FIND "${text}" ")${delimiter}\"" clash)
if(NOT clash EQUAL -1)
  message(FATAL_ERROR "${INPUT} holds the end of the raw string that would embed it")
endif()
file(WRITE "${OUTPUT}.part"
  "// Made by cmake/EmbedText.cmake from ${INPUT}; edit that file.\n"
  "#pragma once\n"
  "inline constexpr char ${NAME}[] = R\"${delimiter}(${text})${delimiter}\";\n")
file(COPY_FILE "${OUTPUT}.part" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.part")
