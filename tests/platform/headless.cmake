# The headless host's own behaviour, which the subsystem and system tests rely on.
kova_test(headless_test
  SOURCES headless_kernel_test.cpp headless_windows_test.cpp headless_display_test.cpp
          headless_text_test.cpp headless_input_test.cpp headless_sound_test.cpp
  LIBS kova_platform_headless PNG::PNG)
kova_test(headless_threads_test
  SOURCES headless_threads_test.cpp
  LIBS kova_platform_headless
  LABELS threads)
# The 8-bit surfaces every host draws through.
kova_test(surfaces_test SOURCES surfaces_test.cpp LIBS kova_platform_surfaces)
