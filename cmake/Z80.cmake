# Z80 programs assembled at build time with SDCC's assembler and linker (Debian package sdcc).
#
# kova_z80_binary(NAME SOURCES file.s... [ORG addr] [INCLUDE_DIRS dirs...] [DEPENDS files...]
#                 OUTPUT var)
#   Assembles each source with sdasz80, links them with sdldz80 and converts the result with
#   makebin into the flat binary ${CMAKE_CURRENT_BINARY_DIR}/z80/NAME.bin, whose first byte
#   is the byte at address ORG (default 0). The area _CODE is placed at ORG; sources that
#   use an absolute area (".area _PROGRAM (ABS)" with ".org") must agree with ORG. The
#   binary ends at the last byte the program occupies. Sets var to the binary's path and
#   defines the custom target z80_NAME that builds it. Sources use sdasz80 syntax:
#   immediates with '#', indexed operands as "5 (ix)". Undefined symbols are link errors.
#
# kova_binary_header(NAME INPUT file OUTPUT var [SYMBOL name])
#   Turns a binary (for instance the OUTPUT of kova_z80_binary) into the header
#   ${PROJECT_BINARY_DIR}/generated/NAME.h holding
#   `inline constexpr std::array<uint8_t, N> SYMBOL` (default symbol: NAME). Sets var to the
#   header's path and defines the custom target binary_header_NAME that builds it.
#
# Example, a test that embeds a program at 0x0100:
#   kova_z80_binary(NAME hello SOURCES hello.s ORG 0x0100 OUTPUT hello_bin)
#   kova_binary_header(NAME hello_program INPUT ${hello_bin} OUTPUT hello_header)
#   kova_test(my_test SOURCES my_test.cpp ${hello_header} LIBS kova_cpu)
#   // my_test.cpp: #include "hello_program.h" ... hello_program.data(), hello_program.size()
# A target that reads the .bin at run time instead lists it among its sources or adds
# add_dependencies(target z80_NAME).

# In script mode this file writes the header for kova_binary_header:
#   cmake -DINPUT=file -DOUTPUT=header -DSYMBOL=name -P Z80.cmake
if(CMAKE_SCRIPT_MODE_FILE)
  file(READ "${INPUT}" bytes HEX)
  string(LENGTH "${bytes}" hex_length)
  math(EXPR size "${hex_length} / 2")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${bytes}")
  # 16 bytes a line.
  string(REGEX REPLACE "((0x..,){16})" "\\1\n    " bytes "${bytes}")
  file(WRITE "${OUTPUT}.tmp"
    "// Generated from ${INPUT}; do not edit.\n"
    "#pragma once\n\n#include <array>\n#include <cstdint>\n\n"
    "inline constexpr std::array<uint8_t, ${size}> ${SYMBOL} = {\n    ${bytes}\n};\n")
  file(RENAME "${OUTPUT}.tmp" "${OUTPUT}")
  return()
endif()

# A cross build takes both from the Linux build (kova_host_file), which made them already.
if(CMAKE_CROSSCOMPILING)
  function(kova_z80_binary)
    cmake_parse_arguments(ARG "" "NAME;ORG;OUTPUT" "SOURCES;INCLUDE_DIRS;DEPENDS" ${ARGN})
    file(RELATIVE_PATH folder ${PROJECT_BINARY_DIR} ${CMAKE_CURRENT_BINARY_DIR})
    set(binary ${CMAKE_CURRENT_BINARY_DIR}/z80/${ARG_NAME}.bin)
    kova_host_file(${folder}/z80/${ARG_NAME}.bin ${binary})
    add_custom_target(z80_${ARG_NAME} DEPENDS ${binary})
    set(${ARG_OUTPUT} ${binary} PARENT_SCOPE)
  endfunction()
  function(kova_binary_header)
    cmake_parse_arguments(ARG "" "NAME;INPUT;OUTPUT;SYMBOL" "" ${ARGN})
    set(header ${PROJECT_BINARY_DIR}/generated/${ARG_NAME}.h)
    kova_host_file(generated/${ARG_NAME}.h ${header})
    add_custom_target(binary_header_${ARG_NAME} DEPENDS ${header})
    set(${ARG_OUTPUT} ${header} PARENT_SCOPE)
  endfunction()
  return()
endif()

find_program(KOVA_SDASZ80 sdasz80 REQUIRED)
find_program(KOVA_SDLDZ80 sdldz80 REQUIRED)
find_program(KOVA_MAKEBIN makebin REQUIRED)
set(KOVA_Z80_CMAKE_FILE ${CMAKE_CURRENT_LIST_FILE})

function(kova_z80_binary)
  cmake_parse_arguments(ARG "" "NAME;ORG;OUTPUT" "SOURCES;INCLUDE_DIRS;DEPENDS" ${ARGN})
  if(NOT ARG_NAME OR NOT ARG_SOURCES OR NOT ARG_OUTPUT)
    message(FATAL_ERROR "kova_z80_binary needs NAME, SOURCES and OUTPUT")
  endif()
  if(NOT ARG_ORG)
    set(ARG_ORG 0)
  endif()
  set(dir ${CMAKE_CURRENT_BINARY_DIR}/z80/${ARG_NAME})
  set(binary ${CMAKE_CURRENT_BINARY_DIR}/z80/${ARG_NAME}.bin)
  set(include_flags)
  foreach(include_dir ${ARG_INCLUDE_DIRS})
    list(APPEND include_flags -I${include_dir})
  endforeach()

  set(assemble_commands)
  set(objects)
  set(sources)
  foreach(source ${ARG_SOURCES})
    get_filename_component(source ${source} ABSOLUTE)
    get_filename_component(stem ${source} NAME_WE)
    list(APPEND sources ${source})
    list(APPEND objects ${dir}/${stem}.rel)
    list(APPEND assemble_commands
      COMMAND ${KOVA_SDASZ80} -g ${include_flags} -o ${dir}/${stem}.rel ${source})
  endforeach()

  add_custom_command(
    OUTPUT ${binary}
    COMMAND ${CMAKE_COMMAND} -E rm -f ${binary}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
    ${assemble_commands}
    COMMAND ${KOVA_SDLDZ80} -n -b _CODE=${ARG_ORG} -i ${dir}/${ARG_NAME}.ihx ${objects}
    COMMAND ${KOVA_MAKEBIN} -s 65536 -p -o ${ARG_ORG} ${dir}/${ARG_NAME}.ihx ${binary}
    DEPENDS ${sources} ${ARG_DEPENDS}
    COMMENT "Assembling Z80 program ${ARG_NAME}"
    VERBATIM)
  add_custom_target(z80_${ARG_NAME} DEPENDS ${binary})
  set(${ARG_OUTPUT} ${binary} PARENT_SCOPE)
endfunction()

function(kova_binary_header)
  cmake_parse_arguments(ARG "" "NAME;INPUT;OUTPUT;SYMBOL" "" ${ARGN})
  if(NOT ARG_NAME OR NOT ARG_INPUT OR NOT ARG_OUTPUT)
    message(FATAL_ERROR "kova_binary_header needs NAME, INPUT and OUTPUT")
  endif()
  if(NOT ARG_SYMBOL)
    set(ARG_SYMBOL ${ARG_NAME})
  endif()
  set(header ${PROJECT_BINARY_DIR}/generated/${ARG_NAME}.h)
  add_custom_command(
    OUTPUT ${header}
    COMMAND ${CMAKE_COMMAND} -DINPUT=${ARG_INPUT} -DOUTPUT=${header} -DSYMBOL=${ARG_SYMBOL}
            -P ${KOVA_Z80_CMAKE_FILE}
    DEPENDS ${ARG_INPUT} ${KOVA_Z80_CMAKE_FILE}
    COMMENT "Embedding ${ARG_INPUT} as ${ARG_NAME}.h"
    VERBATIM)
  add_custom_target(binary_header_${ARG_NAME} DEPENDS ${header})
  set(${ARG_OUTPUT} ${header} PARENT_SCOPE)
endfunction()
