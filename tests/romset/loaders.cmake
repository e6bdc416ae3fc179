# The loaders, LoadRomSet, the ROM set packer and kova-tool romset (its round trips too), and
# the golden ROM set.
foreach(suite loaders packer round_trip golden)
  kova_test(romset_${suite}_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/${suite}_test.cpp
    LIBS kova_toolkit)
  kova_link_system(romset_${suite}_test kova_platform_headless)
endforeach()
# kova-tool romset itself runs in the packer's and the round trips' tests.
add_dependencies(romset_packer_test kova-tool)
add_dependencies(romset_round_trip_test kova-tool)
# The ROM set key's properties.
kova_test(romset_key_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/key_test.cpp)
kova_link_system(romset_key_test kova_platform_headless)
