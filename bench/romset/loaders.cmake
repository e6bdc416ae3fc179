# LoadRomSet on the largest ROM set the stores allow, made by the packer in the set-up.
kova_benchmark(romset_loaders_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/loaders_bench.cpp
  LIBS kova_toolkit)
kova_link_system(romset_loaders_bench kova_platform_headless)
