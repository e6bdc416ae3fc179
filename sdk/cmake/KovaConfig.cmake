# find_package(Kova): the board program SDK of an installed kova (kova_board_program, from
# KovaBoard.cmake), found under PREFIX/share/kova/cmake.
include(${CMAKE_CURRENT_LIST_DIR}/../sdk/cmake/KovaBoard.cmake)
