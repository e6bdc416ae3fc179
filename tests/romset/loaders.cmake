# The loaders, LoadRomSet, the ROM set packer and kova-tool romset (the packer's tests are
# Linux only: they read and write PNG and WAV files and run kova-tool).
kova_test(romset_loaders_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/loaders_test.cpp
  LIBS kova_toolkit)
kova_link_system(romset_loaders_test kova_platform_headless)
if(NOT WIN32)
  kova_test(romset_packer_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/packer_test.cpp
    LIBS kova_toolkit)
  kova_link_system(romset_packer_test kova_platform_headless)
  # kova-tool romset itself runs in the packer's tests.
  add_dependencies(romset_packer_test kova-tool)
endif()
# The ROM set key's properties.
kova_test(romset_key_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/key_test.cpp)
kova_link_system(romset_key_test kova_platform_headless)
