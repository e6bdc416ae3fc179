# The LZHUF and ADPCM encoders. They share the decoders' tables and tree code from src/ (header
# only), so the two sides cannot drift apart.
add_library(kova_toolkit STATIC
  ${CMAKE_CURRENT_LIST_DIR}/lzhuf_encoder.cpp
  ${CMAKE_CURRENT_LIST_DIR}/adpcm_encoder.cpp)
target_include_directories(kova_toolkit PUBLIC ${CMAKE_CURRENT_LIST_DIR} ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(kova_toolkit PRIVATE kova_base)
