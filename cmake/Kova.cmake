# Helpers shared by the subsystem, test, benchmark and fuzz folders.

include(${CMAKE_CURRENT_LIST_DIR}/LibraryGraph.cmake)

# kova_library(NAME SOURCES... [HEADERS h...] [DEPENDS libs...]): one static library per
# subsystem. It exposes its folder's headers (HEADERS, by default every .h there) by their
# "folder/header.h" names and nothing else of src/ (kova_expose_headers). DEPENDS are linked
# PUBLIC: the libraries its headers include. What only its sources use it links PRIVATE, with
# target_link_libraries after this call. NAME_headers is the headers alone, with those they
# include, for build tools that use only their constants and inline code.
function(kova_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;HEADERS;DEPENDS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  kova_expose_headers(${name} PUBLIC ${ARG_HEADERS})
  if(ARG_DEPENDS)
    target_link_libraries(${name} PUBLIC ${ARG_DEPENDS})
  endif()
  add_library(${name}_headers INTERFACE)
  target_include_directories(${name}_headers INTERFACE
    $<TARGET_PROPERTY:${name},INTERFACE_INCLUDE_DIRECTORIES>)
endfunction()

# kova_expose_headers(TARGET PUBLIC|INTERFACE [h...]): puts the headers of the current folder
# of src/ (the given ones, by default every .h there) on TARGET's include path, by their
# "folder/header.h" names: build/<preset>/include/TARGET holds a link to each, so that a
# library's consumers see its own headers and none of another library's.
function(kova_expose_headers target scope)
  set(headers ${ARGN})
  if(NOT headers)
    file(GLOB headers CONFIGURE_DEPENDS RELATIVE ${CMAKE_CURRENT_SOURCE_DIR}
      ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  endif()
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR}/src ${CMAKE_CURRENT_SOURCE_DIR})
  set(root ${PROJECT_BINARY_DIR}/include/${target})
  file(REMOVE_RECURSE ${root})
  file(MAKE_DIRECTORY ${root}/${folder})
  foreach(header ${headers})
    file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR}/${header} ${root}/${folder}/${header} SYMBOLIC)
  endforeach()
  target_include_directories(${target} ${scope} ${root})
endfunction()

# Runs a command under an X server of its own (Xvfb, 1280 x 1024 x 24 unless --screen gives
# another size).
set(KOVA_XVFB_RUN ${CMAKE_CURRENT_LIST_DIR}/xvfb_run.sh)

# Windows tests run under wine, whose drive Z: is the root of the build machine's files: the
# build's paths are given to them on that drive.
if(WIN32 AND CMAKE_CROSSCOMPILING)
  set(KOVA_TEST_DRIVE "Z:")
endif()

# The tests labelled "threads" and what they run, so that the ThreadSanitizer build makes only
# those.
add_custom_target(kova_threads_tests)

# kova_test(NAME SOURCES... LIBS... [LABELS...] [XVFB] [XVFB_SCREEN WxHxD]): a GoogleTest
# executable in build/<preset>/tests, its cases registered with CTest. XVFB runs it under its
# own X server, XVFB_SCREEN under one of that screen size.
# Tests include the shared test support as "support/...".
function(kova_test name)
  cmake_parse_arguments(ARG "XVFB" "XVFB_SCREEN" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests
    ${PROJECT_BINARY_DIR}/generated)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  target_compile_definitions(${name} PRIVATE
    KOVA_SOURCE_DIR="${KOVA_TEST_DRIVE}${PROJECT_SOURCE_DIR}"
    KOVA_BINARY_DIR="${KOVA_TEST_DRIVE}${CMAKE_BINARY_DIR}")
  if(ARG_XVFB_SCREEN)
    add_test(NAME ${name}
      COMMAND ${KOVA_XVFB_RUN} --screen ${ARG_XVFB_SCREEN} $<TARGET_FILE:${name}>)
  elseif(ARG_XVFB)
    add_test(NAME ${name} COMMAND ${KOVA_XVFB_RUN} $<TARGET_FILE:${name}>)
  else()
    add_test(NAME ${name} COMMAND ${name})
  endif()
  set_tests_properties(${name} PROPERTIES WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  if(ARG_LABELS)
    set_tests_properties(${name} PROPERTIES LABELS "${ARG_LABELS}")
  endif()
  if("threads" IN_LIST ARG_LABELS)
    add_dependencies(kova_threads_tests ${name})
  endif()
endfunction()

# kova_benchmark(NAME SOURCES... LIBS...): a Google Benchmark program in build/<preset>/bench.
function(kova_benchmark name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} benchmark::benchmark)
  target_include_directories(${name} PRIVATE ${PROJECT_BINARY_DIR}/generated)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
endfunction()

# kova_fuzzer(NAME SOURCES... LIBS...): a libFuzzer target in build/fuzz/fuzz; its seed
# corpus, if any, is fuzz/corpus/NAME. Fuzzers include the shared fuzz/fuzz_directory.h.
function(kova_fuzzer name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/fuzz)
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
endfunction()

# kova_use_platform(TARGET PLATFORM): the implementation of platform.h that the program
# TARGET links (kova_platform_headless, _sdl, _win32 or _web). The libraries call the
# platform through kova_platform, which stands for the implementation of the program that
# links them (its KOVA_PLATFORM property), so the link places it after all of them.
function(kova_use_platform target platform)
  set_property(TARGET ${target} PROPERTY KOVA_PLATFORM ${platform})
  target_link_libraries(${target} PRIVATE ${platform})
endfunction()

# kova_link_system(TARGET PLATFORM): links the whole system, every subsystem library, on one
# implementation of platform.h.
function(kova_link_system target platform)
  target_link_libraries(${target} PRIVATE kova_app kova_machine kova_cpu kova_board kova_romset
    kova_sound kova_input kova_video)
  kova_use_platform(${target} ${platform})
endfunction()

# Cross builds (Windows) cannot run the build-time generators they would compile, so they take
# what the Linux build's native tools made: the generated sources and the data files built
# with kova-tool. KOVA_HOST_BUILD_DIR is that build (the release preset's by default).
if(CMAKE_CROSSCOMPILING)
  set(KOVA_HOST_BUILD_DIR "${PROJECT_SOURCE_DIR}/build/release" CACHE PATH
      "Linux build whose generated sources and data files the cross build uses")
endif()

# kova_host_file(HOST_PATH OUTPUT_PATH): copies HOST_PATH (relative to KOVA_HOST_BUILD_DIR)
# to OUTPUT_PATH at build time, again whenever the host build remakes it. Configuring fails
# with the command to run when the host build has not made it yet.
function(kova_host_file host_path output)
  set(source ${KOVA_HOST_BUILD_DIR}/${host_path})
  if(NOT EXISTS ${source})
    message(FATAL_ERROR "${source} is missing: the cross build takes it from the Linux build. "
      "Build that first (cmake --preset release && cmake --build build/release), "
      "or set KOVA_HOST_BUILD_DIR to a Linux build that has it.")
  endif()
  get_filename_component(name ${output} NAME)
  add_custom_command(
    OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${source} ${output}
    DEPENDS ${source}
    COMMENT "Taking ${name} from the Linux build"
    VERBATIM)
endfunction()

# kova_host_romset(FOLDER TARGET): the cross build's copy of a ROM set the Linux build packed
# (KOVA.BXP, KOVA.EXP, KOVA.CCE, KOVA.KEYS in its FOLDER, "" for the build's top) in the same
# folder of this build, made by TARGET (built by default).
function(kova_host_romset folder target)
  set(from "")
  set(to ${CMAKE_BINARY_DIR})
  if(folder)
    set(from ${folder}/)
    set(to ${CMAKE_BINARY_DIR}/${folder})
    file(MAKE_DIRECTORY ${to})
  endif()
  set(romset)
  foreach(file KOVA.BXP KOVA.EXP KOVA.CCE KOVA.KEYS)
    kova_host_file(${from}${file} ${to}/${file})
    list(APPEND romset ${to}/${file})
  endforeach()
  add_custom_target(${target} ALL DEPENDS ${romset})
endfunction()

# kova_host_headers(TARGET FOLDER): a header-only library of the build machine (in
# /usr/include/FOLDER) for the cross build, as the interface target TARGET::TARGET. Only that
# folder is put on the include path, none of the build machine's system headers.
function(kova_host_headers target folder)
  set(root ${PROJECT_BINARY_DIR}/host-headers/${target})
  if(NOT EXISTS /usr/include/${folder})
    message(FATAL_ERROR "/usr/include/${folder} is missing: install the Debian package that has it")
  endif()
  file(MAKE_DIRECTORY ${root})
  file(CREATE_LINK /usr/include/${folder} ${root}/${folder} SYMBOLIC)
  add_library(${target}::${target} INTERFACE IMPORTED GLOBAL)
  target_include_directories(${target}::${target} INTERFACE ${root})
endfunction()
