# The headless host's own behaviour, which the subsystem and system tests rely on. Its PNG
# screenshots are Linux only (the Windows build goes without libpng).
kova_test(headless_test
  SOURCES headless_kernel_test.cpp headless_windows_test.cpp headless_display_test.cpp
          headless_text_test.cpp headless_input_test.cpp headless_sound_test.cpp
  LIBS kova_platform_headless)
if(NOT WIN32)
  target_link_libraries(headless_test PRIVATE PNG::PNG)
endif()
kova_test(headless_threads_test
  SOURCES headless_threads_test.cpp
  LIBS kova_platform_headless
  LABELS threads)
# The 8-bit surfaces every host draws through.
kova_test(surfaces_test SOURCES surfaces_test.cpp LIBS kova_platform_surfaces)
# The host model's own parts, through the headless host.
kova_test(platform_model_test SOURCES model_test.cpp LIBS kova_platform_headless)
