# Helpers shared by the subsystem, test, benchmark and fuzz folders.

# kova_library(NAME SOURCES... [DEPENDS libs...]): one static library per subsystem.
function(kova_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src ${PROJECT_BINARY_DIR}/generated)
  if(ARG_DEPENDS)
    target_link_libraries(${name} PUBLIC ${ARG_DEPENDS})
  endif()
endfunction()

# Runs a command under an X server of its own (Xvfb, 1280 x 1024 x 24).
set(KOVA_XVFB_RUN ${CMAKE_CURRENT_LIST_DIR}/xvfb_run.sh)

# kova_test(NAME SOURCES... LIBS... [LABELS...] [XVFB]): a GoogleTest executable in
# build/<preset>/tests, its cases registered with CTest. XVFB runs it under its own X server.
# Tests include the shared test support as "support/...".
function(kova_test name)
  cmake_parse_arguments(ARG "XVFB" "" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  target_compile_definitions(${name} PRIVATE
    KOVA_SHARED_DIR="${KOVA_SHARED_DIR}" KOVA_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    KOVA_BINARY_DIR="${CMAKE_BINARY_DIR}")
  if(ARG_XVFB)
    add_test(NAME ${name} COMMAND ${KOVA_XVFB_RUN} $<TARGET_FILE:${name}>)
  else()
    add_test(NAME ${name} COMMAND ${name})
  endif()
  set_tests_properties(${name} PROPERTIES WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  if(ARG_LABELS)
    set_tests_properties(${name} PROPERTIES LABELS "${ARG_LABELS}")
  endif()
endfunction()

# kova_benchmark(NAME SOURCES... LIBS...): a Google Benchmark program in build/<preset>/bench.
function(kova_benchmark name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} benchmark::benchmark)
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

# kova_link_system(TARGET PLATFORM): links every subsystem library and one platform
# implementation (kova_platform_headless or kova_platform_sdl). The subsystems call each
# other both ways, as their parts do, so the archives are searched as one group.
function(kova_link_system target platform)
  target_link_libraries(${target} PRIVATE
    "$<LINK_GROUP:RESCAN,kova_app,kova_machine,kova_cpu,kova_board,kova_romset,kova_sound,kova_input,kova_video,${platform}>"
    Threads::Threads)
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_BINARY_DIR}/generated)
endfunction()
