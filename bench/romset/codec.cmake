# DecodeBlock's speed on 2 MiB of mixed data (and the encoder's, for comparison).
kova_benchmark(romset_lzhuf_bench SOURCES lzhuf_bench.cpp LIBS kova_toolkit)
kova_link_system(romset_lzhuf_bench kova_platform_headless)
