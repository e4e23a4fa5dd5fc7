# SPDX-License-Identifier: GPL-3.0-or-later
# Writes the bytes of a compiled catalogue (MO) as a C++ array, so that the programs
# carry their translations wherever they are copied: cmake -DINPUT=en.mo
# -DOUTPUT=en.cpp -DSYMBOL=kEnglishCatalogue -P embed-catalogue.cmake
file(READ ${INPUT} hex HEX)
string(LENGTH "${hex}" hex_length)
math(EXPR size "${hex_length} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "((0x..,){16})" "\\1\n" bytes "${bytes}")
file(WRITE ${OUTPUT}
  "// Made from a catalogue at build time.\n#include <cstddef>\n"
  "extern const unsigned char ${SYMBOL}[];\nextern const std::size_t ${SYMBOL}Size;\n"
  "const unsigned char ${SYMBOL}[] = {\n${bytes}0};\n"
  "const std::size_t ${SYMBOL}Size = ${size};\n")
