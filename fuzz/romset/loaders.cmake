# KOVA.BXP and KOVA.EXP of any content and length, through their loaders and the real file
# path (the bytes go to a file in a directory of the fuzzer's own).
foreach(target program_rom graphics_rom)
  kova_fuzzer(romset_${target}_fuzzer SOURCES ${CMAKE_CURRENT_LIST_DIR}/${target}_fuzzer.cpp)
  kova_link_system(romset_${target}_fuzzer kova_platform_headless)
endforeach()
# The program ROM loader compares ROM offsets for every byte of the file, and its one compare
# of data (the sum against the check word) is of unscrambled values that never appear in the
# input, so comparison tracing cannot guide a mutation there: it would only cost every input
# of this target and of the machine's. Its edges are still counted.
set_source_files_properties(${PROJECT_SOURCE_DIR}/src/romset/program_rom.cpp
  DIRECTORY ${PROJECT_SOURCE_DIR}/src/romset
  PROPERTIES COMPILE_OPTIONS -fno-sanitize-coverage=trace-cmp)
