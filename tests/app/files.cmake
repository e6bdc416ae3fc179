# The program name check and the whole-file helpers, on the headless host.
kova_test(app_files_test SOURCES files_test.cpp)
kova_link_system(app_files_test kova_platform_headless)
