# The ROM set packer: manifest, layout, the three data files with the ROM set key, and the
# PNG and WAV forms of sheets and phrases; sound files are resampled by libsoxr.
pkg_check_modules(SOXR REQUIRED IMPORTED_TARGET soxr)
target_sources(kova_toolkit PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/romset_packer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/romset_manifest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/romset_media.cpp)
target_link_libraries(kova_toolkit PUBLIC PNG::PNG PkgConfig::SNDFILE PRIVATE PkgConfig::SOXR)
