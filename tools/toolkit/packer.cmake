# The ROM set packer: the three data files with the ROM set key (romset_packer.cpp) and whole
# binary files; the manifest, with the PNG and WAV forms of sheets and phrases, sound files
# resampled by libsoxr. The Windows test build has the packer without the manifest and the
# media formats (its tests make ROM sets in memory; libpng, libsndfile and libsoxr are Linux
# only).
target_sources(kova_toolkit PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/romset_packer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/romset_binary_files.cpp)
if(NOT WIN32)
  pkg_check_modules(SOXR REQUIRED IMPORTED_TARGET soxr)
  target_sources(kova_toolkit PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/romset_manifest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/romset_media.cpp)
  # The manifest's numbers are read with the kit's number parser.
  target_include_directories(kova_toolkit PRIVATE ${PROJECT_SOURCE_DIR}/tools)
  target_link_libraries(kova_toolkit PUBLIC PNG::PNG PkgConfig::SNDFILE PRIVATE PkgConfig::SOXR kova_kit)
endif()
