# The SDL desktop's tests. Those that need a display run under their own Xvfb
# (1280 x 1024); sound uses SDL's disk driver, so no sound card is needed.
set(KOVA_SDL_TEST_ENVIRONMENT
  "SDL_AUDIODRIVER=disk"
  "LSAN_OPTIONS=suppressions=${CMAKE_CURRENT_SOURCE_DIR}/sdl_lsan.supp:print_suppressions=0")

foreach(suite display windows)
  kova_test(sdl_${suite}_test SOURCES sdl_${suite}_test.cpp LIBS kova_platform_sdl XVFB)
endforeach()
# The sound device's callback runs on SDL's audio thread, so its test also runs under tsan.
kova_test(sdl_sound_test SOURCES sdl_sound_test.cpp LIBS kova_platform_sdl LABELS threads)
kova_test(sdl_kernel_test SOURCES sdl_kernel_test.cpp)
kova_link_system(sdl_kernel_test kova_platform_sdl)
foreach(suite display windows sound kernel)
  set_tests_properties(sdl_${suite}_test PROPERTIES
    ENVIRONMENT "${KOVA_SDL_TEST_ENVIRONMENT}" TIMEOUT 120)
endforeach()
