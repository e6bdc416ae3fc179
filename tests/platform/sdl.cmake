# The SDL desktop's tests. Those that need a display run under their own Xvfb
# (1280 x 1024); sound uses SDL's disk driver, so no sound card is needed.
set(KOVA_SDL_TEST_ENVIRONMENT
  "SDL_AUDIODRIVER=disk"
  "LSAN_OPTIONS=suppressions=${CMAKE_CURRENT_SOURCE_DIR}/sdl_lsan.supp:print_suppressions=0")

foreach(suite display windows present)
  kova_test(sdl_${suite}_test SOURCES sdl_${suite}_test.cpp LIBS kova_platform_sdl XVFB)
endforeach()
target_link_libraries(sdl_present_test PRIVATE PkgConfig::SDL2)
# The sound device's callback runs on SDL's audio thread, so its test also runs under tsan.
kova_test(sdl_sound_test SOURCES sdl_sound_test.cpp LIBS kova_platform_sdl LABELS threads)
kova_test(sdl_kernel_test SOURCES sdl_kernel_test.cpp)
kova_link_system(sdl_kernel_test kova_platform_sdl)
foreach(suite display windows present sound kernel)
  set_tests_properties(sdl_${suite}_test PROPERTIES
    ENVIRONMENT "${KOVA_SDL_TEST_ENVIRONMENT}" TIMEOUT 120)
endforeach()

# Texts whatever fonts there are: the machine's, only faces without Chinese, none at all.
kova_test(sdl_fonts_test SOURCES sdl_fonts_test.cpp LIBS kova_platform_sdl XVFB)
set(KOVA_FONT_CACHE ${CMAKE_CURRENT_BINARY_DIR}/font-cache)
file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/fonts-latin.conf
  "<?xml version=\"1.0\"?>\n<fontconfig>\n  <dir>/usr/share/fonts/truetype/dejavu</dir>\n"
  "  <cachedir>${KOVA_FONT_CACHE}</cachedir>\n</fontconfig>\n")
file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/fonts-none.conf
  "<?xml version=\"1.0\"?>\n<fontconfig>\n  <cachedir>${KOVA_FONT_CACHE}</cachedir>\n</fontconfig>\n")
add_test(NAME sdl_fonts_latin_test COMMAND ${KOVA_XVFB_RUN} $<TARGET_FILE:sdl_fonts_test>)
add_test(NAME sdl_fonts_none_test COMMAND ${KOVA_XVFB_RUN} $<TARGET_FILE:sdl_fonts_test>)
set_tests_properties(sdl_fonts_test PROPERTIES ENVIRONMENT
  "${KOVA_SDL_TEST_ENVIRONMENT};KOVA_TEST_FONTS=chinese" TIMEOUT 120)
set_tests_properties(sdl_fonts_latin_test PROPERTIES WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/tests
  ENVIRONMENT "${KOVA_SDL_TEST_ENVIRONMENT};KOVA_TEST_FONTS=latin;FONTCONFIG_FILE=${CMAKE_CURRENT_BINARY_DIR}/fonts-latin.conf"
  TIMEOUT 120)
set_tests_properties(sdl_fonts_none_test PROPERTIES WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/tests
  ENVIRONMENT "${KOVA_SDL_TEST_ENVIRONMENT};KOVA_TEST_FONTS=none;FONTCONFIG_FILE=${CMAKE_CURRENT_BINARY_DIR}/fonts-none.conf"
  TIMEOUT 120)
