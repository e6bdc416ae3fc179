# KOVA.BXP and KOVA.EXP of any content and length, through their loaders and the real file
# path (the bytes go to a file in a directory of the fuzzer's own).
foreach(target program_rom graphics_rom)
  kova_fuzzer(romset_${target}_fuzzer SOURCES ${CMAKE_CURRENT_LIST_DIR}/${target}_fuzzer.cpp)
  kova_link_system(romset_${target}_fuzzer kova_platform_headless)
endforeach()
# The program and graphics ROM loaders compare offsets for every byte or word of the file,
# and their compares of data (the sums against the check word or the accepted pairs) are of
# unscrambled values that never appear in the input, so comparison tracing cannot guide a
# mutation there: it would only cost every input of these targets, the machine's and the
# packer's. Their edges are still counted.
foreach(loader program_rom.cpp graphics_rom.cpp)
  set_source_files_properties(${PROJECT_SOURCE_DIR}/src/romset/${loader}
    DIRECTORY ${PROJECT_SOURCE_DIR}/src/romset
    PROPERTIES COMPILE_OPTIONS -fno-sanitize-coverage=trace-cmp)
endforeach()
