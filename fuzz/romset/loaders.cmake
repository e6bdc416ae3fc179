# KOVA.BXP and KOVA.EXP of any content and length, through their loaders and the real file
# path (the bytes go to a file in a directory of the fuzzer's own).
foreach(target program_rom graphics_rom)
  kova_fuzzer(romset_${target}_fuzzer SOURCES ${CMAKE_CURRENT_LIST_DIR}/${target}_fuzzer.cpp)
  kova_link_system(romset_${target}_fuzzer kova_platform_headless)
endforeach()
