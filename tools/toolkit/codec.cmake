# The LZHUF and ADPCM encoders. They share the decoders' tables and tree code from src/ (header
# only), so the two sides cannot drift apart.
add_library(kova_toolkit STATIC
  ${CMAKE_CURRENT_LIST_DIR}/lzhuf_encoder.cpp
  ${CMAKE_CURRENT_LIST_DIR}/adpcm_encoder.cpp)
target_include_directories(kova_toolkit PUBLIC ${CMAKE_CURRENT_LIST_DIR})
# The system's headers only, none of its code: the build-time generators that make the
# libraries' data link this library.
target_link_libraries(kova_toolkit PUBLIC kova_romset_headers kova_sound_headers)
target_link_libraries(kova_toolkit PRIVATE kova_base)
