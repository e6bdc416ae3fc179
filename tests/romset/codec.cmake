# The LZHUF decoder and encoder, the ADPCM decoding and the sample ROM's phrase layout, the
# frame picture, and kova-tool's lzhuf and adpcm commands (these two Linux only, as the PNG
# of the frame picture: libpng and libsndfile are not in the Windows build).
# The classic lzhuf program's blocks for inputs of each kind, in lzhuf-vectors/.
set(lzhuf_vectors "${KOVA_TEST_DRIVE}${CMAKE_CURRENT_LIST_DIR}/lzhuf-vectors")
kova_test(lzhuf_test SOURCES lzhuf_test.cpp LIBS kova_toolkit)
kova_link_system(lzhuf_test kova_platform_headless)
target_compile_definitions(lzhuf_test PRIVATE KOVA_LZHUF_VECTORS_DIR="${lzhuf_vectors}")

kova_test(sample_rom_test SOURCES sample_rom_test.cpp LIBS kova_toolkit)
kova_link_system(sample_rom_test kova_platform_headless)

kova_test(frame_picture_test SOURCES frame_picture_test.cpp)
kova_link_system(frame_picture_test kova_platform_headless)

if(NOT WIN32)
  target_link_libraries(frame_picture_test PRIVATE PNG::PNG)
  kova_test(codec_commands_test SOURCES codec_commands_test.cpp LIBS PkgConfig::SNDFILE)
  kova_link_system(codec_commands_test kova_platform_headless)
  target_compile_definitions(codec_commands_test PRIVATE KOVA_TOOL="$<TARGET_FILE:kova-tool>"
    KOVA_LZHUF_VECTORS_DIR="${lzhuf_vectors}")
  add_dependencies(codec_commands_test kova-tool)

  # kova-tool's command lines: help, version and the format of bad arguments.
  kova_test(kova_tool_command_line_test SOURCES command_line_test.cpp)
  target_compile_definitions(kova_tool_command_line_test PRIVATE
    KOVA_TOOL="$<TARGET_FILE:kova-tool>")
  add_dependencies(kova_tool_command_line_test kova-tool)
endif()
