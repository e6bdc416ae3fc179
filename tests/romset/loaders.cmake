# The loaders, LoadRomSet, the golden ROM set, the ROM set packer and kova-tool romset (the
# packer's tests and the round trips are Linux only: they read and write PNG and WAV files and
# run kova-tool).
foreach(suite loaders golden)
  kova_test(romset_${suite}_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/${suite}_test.cpp
    LIBS kova_toolkit)
  kova_link_system(romset_${suite}_test kova_platform_headless)
endforeach()
if(NOT WIN32)
  foreach(suite packer round_trip)
    kova_test(romset_${suite}_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/${suite}_test.cpp
      LIBS kova_toolkit)
    kova_link_system(romset_${suite}_test kova_platform_headless)
    # kova-tool romset itself runs in these tests.
    add_dependencies(romset_${suite}_test kova-tool)
  endforeach()
endif()
# The ROM set key's properties.
kova_test(romset_key_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/key_test.cpp)
kova_link_system(romset_key_test kova_platform_headless)
