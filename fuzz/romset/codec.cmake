# libFuzzer targets for the LZHUF decoder (blocks and checksummed chunks) and for the sample
# ROM's check and pre-decoding. Seed corpora: fuzz/corpus/<target>/.
kova_fuzzer(lzhuf_fuzzer SOURCES lzhuf_fuzzer.cpp)
kova_link_system(lzhuf_fuzzer kova_platform_headless)
kova_fuzzer(sample_rom_fuzzer SOURCES sample_rom_fuzzer.cpp)
kova_link_system(sample_rom_fuzzer kova_platform_headless)
# The decoder's inner loop updates the adaptive tree for every symbol; comparison tracing there
# only guides mutations towards tree states and would cost two thirds of every input. Its
# edges are still counted.
set_source_files_properties(${PROJECT_SOURCE_DIR}/src/romset/lzhuf.cpp
  DIRECTORY ${PROJECT_SOURCE_DIR}/src/romset
  PROPERTIES COMPILE_OPTIONS -fno-sanitize-coverage=trace-cmp)
