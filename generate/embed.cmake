# Writes a C++ header that holds the bytes of a file as an array, so that the
# menus' behaviour scripts and the modern style sheet live in the repository
# as real .js and .css files and ship inside the program as they are. Run by
# the build:
#   cmake -DINPUT=FILE -DOUTPUT=HEADER -DNAME=IDENTIFIER -P embed.cmake
file(READ "${INPUT}" hex HEX)
string(LENGTH "${hex}" digits)
if(digits EQUAL 0)
  message(FATAL_ERROR "${INPUT} is empty")
endif()
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REPEAT "0x..," 16 line)
string(REGEX REPLACE "(${line})" "\\1\n    " bytes "${bytes}")
file(WRITE "${OUTPUT}"
  "// Made by the build from ${INPUT}; edit that file instead.\n"
  "#pragma once\n\n"
  "inline constexpr unsigned char ${NAME}[] = {\n    ${bytes}\n};\n")
