# KovaBoard.cmake: builds a program for the board with SDCC and packs it into a ROM set.
#
#   include(/path/to/sdk/cmake/KovaBoard.cmake)   # or share/kova/sdk/cmake of an install
#   kova_board_program(NAME
#     SOURCES files...                C (.c) and assembly (.s) files of the fixed ROM
#     [BANK0 files...]                files whose code and constants go into bank 0, linked
#                                     with the fixed ROM
#     [BANK1 files...] ... [BANK6 files...]  files of banks 1-6, each bank linked on its own
#                                     at 0x8000 with the fixed ROM's symbols; code and
#                                     constants only; the first file's first bytes at 0x8000
#     MANIFEST file                   the ROM set's sheets and sounds (no "program" line: the
#                                     build adds it); relative paths from the manifest's folder
#     [LAYOUT_HEADER name.h]          writes the manifest's sheet words and phrase numbers into
#                                     name.h, on the program's include path; the header and
#                                     the ROM set are made again when the manifest or any file
#                                     it names changes
#     [INCLUDE_DIRS dirs...]          more include directories for SDCC
#     [DEPENDS files...]              more files the program's build depends on
#     [DATA address]                  where the variables start (default 0xE100); the battery
#                                     RAM below them is the program's own, never cleared
#     [OUTPUT_DIRECTORY dir]          where KOVA.BXP, KOVA.EXP, KOVA.CCE, NAME.noi and NAME.cdb go
#                                     (default ${CMAKE_CURRENT_BINARY_DIR}/NAME)
#     [CONTROLS file]                 the set's controls file (the keys the program uses,
#                                     their labels and gamepad buttons): checked with the
#                                     set and put beside it as KOVA.KEYS
#     [SDCC_FLAGS flags...])          instead of the default -mz80 --std-c11 --opt-code-speed
#
# The start-up code (sdk/src/crt0.s) is linked first, then of the routines of kova.h (kova.c,
# kova_io.s) and the helpers SDCC's code calls (sdk/src/helpers) those the program uses. Every
# instruction of every listing must be one this board implements (kova-program checks it,
# with the memory plan, and fails the build otherwise), and every byte of the image must come
# from a listing: the program links no compiler library. The target NAME (built by default)
# makes the ROM set and checks it with `kova-tool romset verify`; NAME.noi holds the program's
# symbols for `kova-tool disasm` and `kova-tool debug` (bank N's at N x 0x10000 + address),
# NAME.cdb its C debug records (every file is compiled with SDCC's --debug, which changes no
# code), bank N's addresses given the same way.
# Needs Debian's sdcc package; finds kova-tool and kova-program in the build that includes
# this file or beside the installed SDK.

# In script mode this file writes one of three build files: the runtime's modules a program
# links, a bank link's view of the fixed ROM, and the build's manifest.
if(CMAKE_SCRIPT_MODE_FILE)
  cmake_policy(VERSION 3.25)
endif()
# The symbols the objects define and those they use, from their "S NAME Def" and "S NAME Ref"
# records.
function(kova_object_symbols objects defined_variable used_variable)
  set(used)
  set(defined)
  foreach(object IN LISTS objects)
    file(STRINGS "${object}" records REGEX "^S [^ ]+ (Ref|Def)")
    foreach(record IN LISTS records)
      if(record MATCHES "^S ([^ ]+) Ref")
        list(APPEND used "${CMAKE_MATCH_1}")
      elseif(record MATCHES "^S ([^ ]+) Def")
        list(APPEND defined "${CMAKE_MATCH_1}")
      endif()
    endforeach()
  endforeach()
  set(${defined_variable} ${defined} PARENT_SCOPE)
  set(${used_variable} ${used} PARENT_SCOPE)
endfunction()

# The SDK's runtime modules a program links: those that define a symbol the program's objects
# (its fixed ROM's and its banks') use and do not define, and those that these use in turn,
# as linker arguments, one object a line, in the runtime's order.
#   cmake "-DPROGRAM=a.rel;b.rel" "-DRUNTIME=x.rel;y.rel" -DOUTPUT=runtime.lk -P KovaBoard.cmake
if(CMAKE_SCRIPT_MODE_FILE AND DEFINED RUNTIME)
  # A call to a __banked function goes through ___sdcc_bcall...: the SDK links each bank on its
  # own, so the fixed ROM cannot name a bank's functions; it calls through the bank's table.
  foreach(object IN LISTS PROGRAM)
    kova_object_symbols("${object}" object_defines object_uses)
    if(object_uses MATCHES "(^|;)___sdcc_bcall")
      get_filename_component(stem "${object}" NAME_WE)
      message(NOTICE "${stem}: a call to a __banked function, which the SDK does not link: "
        "call into a bank through the entry table its first file holds (docs/board.md, "
        "\"Memory map and banks\")")
      message(FATAL_ERROR "${stem} calls a __banked function")
    endif()
  endforeach()
  kova_object_symbols("${PROGRAM}" defined needed)
  set(count 0)
  foreach(module IN LISTS RUNTIME)
    kova_object_symbols("${module}" module_defines_${count} module_uses_${count})
    math(EXPR count "${count} + 1")
  endforeach()
  set(chosen)
  set(progress TRUE)
  while(progress)
    set(progress FALSE)
    if(defined)
      list(REMOVE_ITEM needed ${defined})
    endif()
    set(index 0)
    foreach(module IN LISTS RUNTIME)
      if(NOT index IN_LIST chosen)
        foreach(symbol IN LISTS module_defines_${index})
          if(symbol IN_LIST needed)
            list(APPEND chosen ${index})
            list(APPEND defined ${module_defines_${index}})
            list(APPEND needed ${module_uses_${index}})
            set(progress TRUE)
            break()
          endif()
        endforeach()
      endif()
      math(EXPR index "${index} + 1")
    endforeach()
  endwhile()
  set(text "")
  set(index 0)
  foreach(module IN LISTS RUNTIME)
    if(index IN_LIST chosen)
      string(APPEND text "${module}\n")
    endif()
    math(EXPR index "${index} + 1")
  endforeach()
  file(WRITE "${OUTPUT}.tmp" "${text}")
  file(RENAME "${OUTPUT}.tmp" "${OUTPUT}")
  return()
endif()

# A bank link's view of the fixed ROM, as linker options "-g NAME=VALUE": each symbol that
# the bank's OBJECTS use and do not define, with its value from the fixed link's NOI when it
# lies outside the bank window. So bank code calls the fixed ROM's functions and reaches its
# variables; a use of bank 0's symbols (or any other) stays undefined and fails the link.
#   cmake -DNOI=main.noi "-DOBJECTS=a.rel;b.rel" -DOUTPUT=file.lk -P KovaBoard.cmake
if(CMAKE_SCRIPT_MODE_FILE AND DEFINED NOI)
  kova_object_symbols("${OBJECTS}" defined used)
  if(defined)
    list(REMOVE_ITEM used ${defined})
  endif()
  file(STRINGS "${NOI}" lines REGEX "^DEF ")
  set(text "")
  foreach(line IN LISTS lines)
    if(NOT line MATCHES "^DEF ([^ ]+) (0x[0-9A-Fa-f]+)$")
      continue()
    endif()
    set(name "${CMAKE_MATCH_1}")
    set(value "${CMAKE_MATCH_2}")
    math(EXPR address "${value}")
    if(name IN_LIST used AND (address LESS 32768 OR
                              (address GREATER_EQUAL 57344 AND address LESS 65536)))
      string(APPEND text "-g ${name}=${value}\n")
    endif()
  endforeach()
  file(WRITE "${OUTPUT}.tmp" "${text}")
  file(RENAME "${OUTPUT}.tmp" "${OUTPUT}")
  return()
endif()

# The build's manifest: the program line, then MANIFEST's lines with their sheet and sound
# paths made absolute.
#   cmake -DMANIFEST=file -DIMAGE=program.bin -DOUTPUT=file -P KovaBoard.cmake
if(CMAKE_SCRIPT_MODE_FILE)
  get_filename_component(manifest_dir "${MANIFEST}" DIRECTORY)
  file(STRINGS "${MANIFEST}" lines)
  set(text "# Written by the board program's build from ${MANIFEST}.\nprogram \"${IMAGE}\"\n")
  foreach(line IN LISTS lines)
    if(line MATCHES "^[ \t]*program([ \t]|$)")
      message(FATAL_ERROR "${MANIFEST}: the build adds the program line; remove it")
    endif()
    if(line MATCHES "^([ \t]*(sheet|sound)[ \t]+[A-Za-z_][A-Za-z0-9_]*[ \t]+)(\"[^\"]*\"|[^ \t#\"]+)(.*)$")
      set(head "${CMAKE_MATCH_1}")
      set(path "${CMAKE_MATCH_3}")
      set(tail "${CMAKE_MATCH_4}")
      string(REGEX REPLACE "^\"(.*)\"$" "\\1" path "${path}")
      if(NOT IS_ABSOLUTE "${path}")
        set(path "${manifest_dir}/${path}")
      endif()
      set(line "${head}\"${path}\"${tail}")
    endif()
    string(APPEND text "${line}\n")
  endforeach()
  file(WRITE "${OUTPUT}.tmp" "${text}")
  file(RENAME "${OUTPUT}.tmp" "${OUTPUT}")
  return()
endif()

set(KOVA_SDK_DIR ${CMAKE_CURRENT_LIST_DIR}/.. CACHE INTERNAL "The board program SDK")
set(KOVA_BOARD_CMAKE_FILE ${CMAKE_CURRENT_LIST_FILE} CACHE INTERNAL "")
find_program(KOVA_SDCC sdcc REQUIRED)
find_program(KOVA_SDASZ80 sdasz80 REQUIRED)
find_program(KOVA_SDLDZ80 sdldz80 REQUIRED)

# The kit's programs: the targets of the build that includes this file, else the installed ones.
function(kova_board_tool variable name)
  if(TARGET ${name})
    set(${variable} $<TARGET_FILE:${name}> PARENT_SCOPE)
    set(${variable}_TARGET ${name} PARENT_SCOPE)
  else()
    find_program(KOVA_TOOL_${name} ${name} HINTS ${KOVA_SDK_DIR}/../../../bin REQUIRED)
    set(${variable} ${KOVA_TOOL_${name}} PARENT_SCOPE)
    set(${variable}_TARGET "" PARENT_SCOPE)
  endif()
endfunction()

# One source to OUTPUT_VAR (its .rel, named PREFIX + the source's stem); segment: the bank
# area for --codeseg/--constseg.
function(kova_board_object name prefix source segment flags include_flags depends output_var)
  get_filename_component(source ${source} ABSOLUTE)
  get_filename_component(stem ${source} NAME_WE)
  set(stem ${prefix}${stem})
  get_filename_component(extension ${source} EXT)
  set(dir ${CMAKE_CURRENT_BINARY_DIR}/${name}_z80)
  set(object ${dir}/${stem}.rel)
  if(extension STREQUAL ".s")
    add_custom_command(
      OUTPUT ${object}
      BYPRODUCTS ${dir}/${stem}.lst
      COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
      COMMAND ${KOVA_SDASZ80} -p -l -o -g ${object} ${source}
      DEPENDS ${source} ${depends}
      COMMENT "Assembling ${stem}.s for the board"
      VERBATIM)
  else()
    set(segment_flags)
    if(segment)
      set(segment_flags --codeseg ${segment} --constseg ${segment})
    endif()
    add_custom_command(
      OUTPUT ${object}
      BYPRODUCTS ${dir}/${stem}.asm ${dir}/${stem}.adb ${dir}/${stem}.lst
      COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
      COMMAND ${KOVA_SDCC} ${flags} --debug ${include_flags} ${segment_flags} -S
              -o ${dir}/${stem}.asm ${source}
      COMMAND ${KOVA_SDASZ80} -p -l -o -g ${object} ${dir}/${stem}.asm
      DEPENDS ${source} ${depends}
      COMMENT "Compiling ${stem}.c for the board"
      VERBATIM)
  endif()
  set(${output_var} ${object} PARENT_SCOPE)
endfunction()

function(kova_board_program name)
  set(bank_keywords BANK0 BANK1 BANK2 BANK3 BANK4 BANK5 BANK6)
  cmake_parse_arguments(ARG "" "MANIFEST;LAYOUT_HEADER;DATA;OUTPUT_DIRECTORY;CONTROLS"
    "SOURCES;INCLUDE_DIRS;DEPENDS;SDCC_FLAGS;${bank_keywords}" ${ARGN})
  if(NOT ARG_SOURCES OR NOT ARG_MANIFEST)
    message(FATAL_ERROR "kova_board_program(${name}) needs SOURCES and MANIFEST")
  endif()
  if(ARG_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "kova_board_program(${name}): unknown arguments ${ARG_UNPARSED_ARGUMENTS}")
  endif()
  if(NOT ARG_DATA)
    set(ARG_DATA 0xE100)
  endif()
  if(NOT ARG_OUTPUT_DIRECTORY)
    set(ARG_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/${name})
  endif()
  if(NOT ARG_SDCC_FLAGS)
    set(ARG_SDCC_FLAGS -mz80 --std-c11 --opt-code-speed)
  endif()
  get_filename_component(manifest ${ARG_MANIFEST} ABSOLUTE)
  kova_board_tool(kova_tool kova-tool)
  kova_board_tool(kova_program kova-program)

  set(dir ${CMAKE_CURRENT_BINARY_DIR}/${name}_z80)
  set(generated ${CMAKE_CURRENT_BINARY_DIR}/${name}_include)
  set(include_flags -I${KOVA_SDK_DIR}/include -I${generated})
  set(depends ${ARG_DEPENDS} ${kova_tool_TARGET})
  file(GLOB sdk_headers CONFIGURE_DEPENDS ${KOVA_SDK_DIR}/include/*.h)
  list(APPEND depends ${sdk_headers})
  foreach(include_dir ${ARG_INCLUDE_DIRS})
    get_filename_component(include_dir ${include_dir} ABSOLUTE)
    list(APPEND include_flags -I${include_dir})
    file(GLOB headers CONFIGURE_DEPENDS ${include_dir}/*.h)
    list(APPEND depends ${headers})
  endforeach()
  set(all_sources ${ARG_SOURCES})
  foreach(keyword ${bank_keywords})
    list(APPEND all_sources ${ARG_${keyword}})
  endforeach()
  foreach(source ${all_sources})
    get_filename_component(source_dir ${source} ABSOLUTE)
    get_filename_component(source_dir ${source_dir} DIRECTORY)
    list(APPEND include_flags -I${source_dir})
    file(GLOB headers CONFIGURE_DEPENDS ${source_dir}/*.h)
    list(APPEND depends ${headers})
  endforeach()
  list(REMOVE_DUPLICATES include_flags)
  list(REMOVE_DUPLICATES depends)

  if(ARG_LAYOUT_HEADER)
    set(layout ${generated}/${ARG_LAYOUT_HEADER})
    add_custom_command(
      OUTPUT ${layout}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${generated}
      COMMAND ${kova_tool} romset build ${manifest} --header ${layout} --depfile ${layout}.d
      DEPENDS ${kova_tool_TARGET} ${manifest}
      DEPFILE ${layout}.d
      COMMENT "Laying out ${name}'s ROM set"
      VERBATIM)
    list(APPEND depends ${layout})
  endif()

  # The fixed link: start-up code first, the SDK's routines and helpers the program uses, the
  # program, bank 0.
  kova_board_object(${name} sdk_ ${KOVA_SDK_DIR}/src/crt0.s "" "${ARG_SDCC_FLAGS}"
                    "${include_flags}" "${depends}" startup_object)
  file(GLOB runtime_sources CONFIGURE_DEPENDS ${KOVA_SDK_DIR}/src/helpers/*.s
       ${KOVA_SDK_DIR}/src/helpers/*.c)
  file(GLOB runtime_headers CONFIGURE_DEPENDS ${KOVA_SDK_DIR}/src/helpers/*.inc
       ${KOVA_SDK_DIR}/src/helpers/*.h)
  set(runtime_objects)
  foreach(source ${KOVA_SDK_DIR}/src/kova_io.s ${KOVA_SDK_DIR}/src/kova.c ${runtime_sources})
    kova_board_object(${name} sdk_ ${source} "" "${ARG_SDCC_FLAGS}" "${include_flags}"
                      "${depends};${runtime_headers}" object)
    list(APPEND runtime_objects ${object})
  endforeach()
  set(fixed_objects)
  foreach(source ${ARG_SOURCES})
    kova_board_object(${name} "" ${source} "" "${ARG_SDCC_FLAGS}" "${include_flags}"
                      "${depends}" object)
    list(APPEND fixed_objects ${object})
  endforeach()
  foreach(source ${ARG_BANK0})
    kova_board_object(${name} "" ${source} BANK0 "${ARG_SDCC_FLAGS}" "${include_flags}"
                      "${depends}" object)
    list(APPEND fixed_objects ${object})
  endforeach()
  set(program_options)
  foreach(object ${startup_object} ${fixed_objects})
    string(REGEX REPLACE "\\.rel$" ".rst" listing ${object})
    list(APPEND fixed_listings ${listing})
    list(APPEND program_options --listing ${listing})
  endforeach()
  # The assembly files' listings name their lines by the files themselves.
  get_filename_component(startup_source ${KOVA_SDK_DIR}/src/crt0.s ABSOLUTE)
  list(APPEND program_options --listing-source ${dir}/sdk_crt0.rst ${startup_source})
  foreach(source ${all_sources})
    get_filename_component(source ${source} ABSOLUTE)
    get_filename_component(stem ${source} NAME_WE)
    get_filename_component(extension ${source} EXT)
    if(extension STREQUAL ".s")
      list(APPEND program_options --listing-source ${dir}/${stem}.rst ${source})
    endif()
  endforeach()
  set(all_objects ${startup_object} ${fixed_objects})
  foreach(bank 1 2 3 4 5 6)
    set(bank_objects_${bank})
    foreach(source ${ARG_BANK${bank}})
      kova_board_object(${name} "" ${source} BANK${bank} "${ARG_SDCC_FLAGS}" "${include_flags}"
                        "${depends}" object)
      list(APPEND bank_objects_${bank} ${object})
    endforeach()
    list(APPEND all_objects ${bank_objects_${bank}})
  endforeach()
  # The runtime's modules the program uses (runtime.lk) are known once all its objects are,
  # its banks' too: the fixed ROM's helpers serve their code as well.
  set(runtime_choice ${dir}/runtime.lk)
  add_custom_command(
    OUTPUT ${runtime_choice}
    COMMAND ${CMAKE_COMMAND} "-DPROGRAM=${all_objects}" "-DRUNTIME=${runtime_objects}"
            -DOUTPUT=${runtime_choice} -P ${KOVA_BOARD_CMAKE_FILE}
    DEPENDS ${all_objects} ${runtime_objects} ${KOVA_BOARD_CMAKE_FILE}
    COMMENT "Choosing the SDK's routines and helpers that ${name} uses"
    VERBATIM)
  # -u writes the listings with final addresses (.rst), -j the symbols (.noi), -y the C debug
  # records (.cdb), -w the map with whole symbol names.
  add_custom_command(
    OUTPUT ${dir}/main.ihx ${dir}/main.map ${dir}/main.noi ${dir}/main.cdb
    BYPRODUCTS ${fixed_listings}
    COMMAND ${KOVA_SDLDZ80} -n -m -w -j -y -u -b _CODE=0x0100 -b _BANK0=0x8000 -b _DATA=${ARG_DATA}
            -i ${dir}/main.ihx ${startup_object} -f ${runtime_choice} ${fixed_objects}
    DEPENDS ${startup_object} ${runtime_choice} ${runtime_objects} ${fixed_objects}
    WORKING_DIRECTORY ${dir}
    COMMENT "Linking board program ${name}"
    VERBATIM)
  set(link_outputs ${dir}/main.ihx ${dir}/main.map ${dir}/main.noi ${dir}/main.cdb)


  foreach(bank 1 2 3 4 5 6)
    if(NOT ARG_BANK${bank})
      continue()
    endif()
    set(bank_objects ${bank_objects_${bank}})
    set(bank_listings)
    foreach(object ${bank_objects})
      string(REGEX REPLACE "\\.rel$" ".rst" listing ${object})
      list(APPEND bank_listings ${listing})
      list(APPEND program_options --bank-listing ${bank} ${listing})
    endforeach()
    set(fixed_globals ${dir}/bank${bank}_fixed.lk)
    add_custom_command(
      OUTPUT ${fixed_globals}
      COMMAND ${CMAKE_COMMAND} -DNOI=${dir}/main.noi "-DOBJECTS=${bank_objects}"
              -DOUTPUT=${fixed_globals} -P ${KOVA_BOARD_CMAKE_FILE}
      DEPENDS ${dir}/main.noi ${bank_objects} ${KOVA_BOARD_CMAKE_FILE}
      COMMENT "Listing the fixed ROM's symbols that bank ${bank} of ${name} uses"
      VERBATIM)
    add_custom_command(
      OUTPUT ${dir}/bank${bank}.ihx ${dir}/bank${bank}.noi ${dir}/bank${bank}.map
             ${dir}/bank${bank}.cdb
      BYPRODUCTS ${bank_listings}
      COMMAND ${KOVA_SDLDZ80} -n -m -w -j -y -u -b _BANK${bank}=0x8000 -f ${fixed_globals}
              -i ${dir}/bank${bank}.ihx ${bank_objects}
      DEPENDS ${bank_objects} ${fixed_globals}
      WORKING_DIRECTORY ${dir}
      COMMENT "Linking bank ${bank} of board program ${name}"
      VERBATIM)
    list(APPEND link_outputs ${dir}/bank${bank}.ihx ${dir}/bank${bank}.noi ${dir}/bank${bank}.map
                             ${dir}/bank${bank}.cdb)
    list(APPEND program_options --bank ${bank} ${dir}/bank${bank}.ihx
                                --bank-map ${bank} ${dir}/bank${bank}.map
                                --bank-noi ${bank} ${dir}/bank${bank}.noi
                                --bank-cdb ${bank} ${dir}/bank${bank}.cdb)
  endforeach()

  set(image ${CMAKE_CURRENT_BINARY_DIR}/${name}.bin)
  set(symbols ${ARG_OUTPUT_DIRECTORY}/${name}.noi)
  set(debug_records ${ARG_OUTPUT_DIRECTORY}/${name}.cdb)
  add_custom_command(
    OUTPUT ${image} ${symbols} ${debug_records}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${ARG_OUTPUT_DIRECTORY}
    COMMAND ${kova_program} --out ${image} --map ${dir}/main.map --main ${dir}/main.ihx
            --variables ${ARG_DATA} --symbols ${symbols} --noi ${dir}/main.noi
            --cdb ${debug_records} --main-cdb ${dir}/main.cdb
            --listings-of ${runtime_choice} ${program_options}
    DEPENDS ${kova_program_TARGET} ${link_outputs}
    COMMENT "Checking board program ${name}'s image"
    VERBATIM)

  set(build_manifest ${CMAKE_CURRENT_BINARY_DIR}/${name}.manifest)
  add_custom_command(
    OUTPUT ${build_manifest}
    COMMAND ${CMAKE_COMMAND} -DMANIFEST=${manifest} -DIMAGE=${image} -DOUTPUT=${build_manifest}
            -P ${KOVA_BOARD_CMAKE_FILE}
    DEPENDS ${manifest} ${KOVA_BOARD_CMAKE_FILE}
    COMMENT "Writing ${name}'s ROM set manifest"
    VERBATIM)
  set(romset ${ARG_OUTPUT_DIRECTORY}/KOVA.BXP ${ARG_OUTPUT_DIRECTORY}/KOVA.EXP
             ${ARG_OUTPUT_DIRECTORY}/KOVA.CCE)
  set(keys)
  if(ARG_CONTROLS)
    get_filename_component(controls ${ARG_CONTROLS} ABSOLUTE)
    add_custom_command(
      OUTPUT ${ARG_OUTPUT_DIRECTORY}/KOVA.KEYS
      COMMAND ${CMAKE_COMMAND} -E make_directory ${ARG_OUTPUT_DIRECTORY}
      COMMAND ${CMAKE_COMMAND} -E copy ${controls} ${ARG_OUTPUT_DIRECTORY}/KOVA.KEYS
      DEPENDS ${controls}
      COMMENT "Putting ${name}'s controls file beside its ROM set"
      VERBATIM)
    set(keys ${ARG_OUTPUT_DIRECTORY}/KOVA.KEYS)
  endif()
  set(stamp ${CMAKE_CURRENT_BINARY_DIR}/${name}.verified)
  add_custom_command(
    OUTPUT ${romset}
    COMMAND ${kova_tool} romset build ${build_manifest} --out ${ARG_OUTPUT_DIRECTORY}
            --depfile ${build_manifest}.d
    DEPENDS ${kova_tool_TARGET} ${build_manifest} ${image} ${ARG_DEPENDS}
    DEPFILE ${build_manifest}.d
    COMMENT "Packing ${name}'s ROM set"
    VERBATIM)
  add_custom_command(
    OUTPUT ${stamp}
    COMMAND ${kova_tool} romset verify ${ARG_OUTPUT_DIRECTORY}
    COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
    DEPENDS ${kova_tool_TARGET} ${romset} ${keys}
    COMMENT "Verifying ${name}'s ROM set"
    VERBATIM)
  add_custom_target(${name} ALL DEPENDS ${stamp} ${symbols} ${debug_records})
endfunction()
