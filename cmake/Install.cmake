# What `cmake --install BUILD --prefix DIR` puts where:
#   bin/                kova.exe, kova-tool, kova-program
#   share/kova/demo/    the demo ROM set (KOVA.BXP, KOVA.EXP, KOVA.CCE, KOVA.KEYS), its symbols
#                       (demo.noi) and its C debug records (demo.cdb), with kova.exe as a link
#                       to bin/kova.exe: the game reads
#                       its data files from the directory it is started from
#   share/kova/mahjong/ the mahjong game's ROM set, controls file, symbols and C debug records
#                       (mahjong.noi, mahjong.cdb), with kova.exe as a link likewise
#   share/kova/sdk/     the board program SDK: include/, src/, cmake/, examples/
#   share/kova/cmake/   KovaConfig.cmake, for find_package(Kova) with CMAKE_PREFIX_PATH=DIR
#   share/kova/doc/     the board's manual (board.md) and the README
if(TARGET kova.exe)
  install(TARGETS kova.exe RUNTIME DESTINATION bin)
endif()
install(TARGETS kova-tool kova-program RUNTIME DESTINATION bin)
install(FILES ${CMAKE_BINARY_DIR}/KOVA.BXP ${CMAKE_BINARY_DIR}/KOVA.EXP ${CMAKE_BINARY_DIR}/KOVA.CCE
              ${CMAKE_BINARY_DIR}/KOVA.KEYS ${CMAKE_BINARY_DIR}/demo.noi ${CMAKE_BINARY_DIR}/demo.cdb
        DESTINATION share/kova/demo)
if(TARGET kova.exe)
  install(CODE "file(MAKE_DIRECTORY \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/share/kova/demo\")
    file(CREATE_LINK ../../../bin/kova.exe
         \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/share/kova/demo/kova.exe\" SYMBOLIC)")
endif()
set(mahjong_set ${CMAKE_BINARY_DIR}/mahjong)
install(FILES ${mahjong_set}/KOVA.BXP ${mahjong_set}/KOVA.EXP ${mahjong_set}/KOVA.CCE
              ${mahjong_set}/KOVA.KEYS ${mahjong_set}/mahjong.noi ${mahjong_set}/mahjong.cdb
        DESTINATION share/kova/mahjong)
if(TARGET kova.exe)
  install(CODE "file(MAKE_DIRECTORY \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/share/kova/mahjong\")
    file(CREATE_LINK ../../../bin/kova.exe
         \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/share/kova/mahjong/kova.exe\" SYMBOLIC)")
endif()
install(DIRECTORY ${PROJECT_SOURCE_DIR}/sdk/include ${PROJECT_SOURCE_DIR}/sdk/src
                  ${PROJECT_SOURCE_DIR}/sdk/examples
        DESTINATION share/kova/sdk)
install(FILES ${PROJECT_SOURCE_DIR}/sdk/cmake/KovaBoard.cmake DESTINATION share/kova/sdk/cmake)
install(FILES ${PROJECT_SOURCE_DIR}/sdk/cmake/KovaConfig.cmake DESTINATION share/kova/cmake)
install(FILES ${PROJECT_SOURCE_DIR}/docs/board.md ${PROJECT_SOURCE_DIR}/README.md
        DESTINATION share/kova/doc)
