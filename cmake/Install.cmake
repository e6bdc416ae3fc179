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
#   lib/<multiarch>/libretro/kova_libretro.so and share/libretro/info/kova_libretro.info: the
#                       libretro core and its info file, where Debian's RetroArch looks for
#                       them with the prefix /usr
if(TARGET kova.exe)
  install(TARGETS kova.exe RUNTIME DESTINATION bin)
endif()
install(TARGETS kova-tool kova-program RUNTIME DESTINATION bin)
# A ROM set folder: the set, its controls file and symbols from `source`, with kova.exe as a
# link to bin/kova.exe.
function(kova_install_romset source name destination)
  install(FILES ${source}/KOVA.BXP ${source}/KOVA.EXP ${source}/KOVA.CCE ${source}/KOVA.KEYS
                ${source}/${name}.noi ${source}/${name}.cdb
          DESTINATION ${destination})
  if(TARGET kova.exe)
    install(CODE "file(MAKE_DIRECTORY \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${destination}\")
      file(CREATE_LINK ../../../bin/kova.exe
           \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${destination}/kova.exe\" SYMBOLIC)")
  endif()
endfunction()
kova_install_romset(${CMAKE_BINARY_DIR} demo share/kova/demo)
kova_install_romset(${CMAKE_BINARY_DIR}/mahjong mahjong share/kova/mahjong)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/sdk/include ${PROJECT_SOURCE_DIR}/sdk/src
                  ${PROJECT_SOURCE_DIR}/sdk/examples
        DESTINATION share/kova/sdk)
install(FILES ${PROJECT_SOURCE_DIR}/sdk/cmake/KovaBoard.cmake DESTINATION share/kova/sdk/cmake)
install(FILES ${PROJECT_SOURCE_DIR}/sdk/cmake/KovaConfig.cmake DESTINATION share/kova/cmake)
install(FILES ${PROJECT_SOURCE_DIR}/docs/board.md ${PROJECT_SOURCE_DIR}/README.md
        DESTINATION share/kova/doc)
if(CMAKE_LIBRARY_ARCHITECTURE)
  set(libretro_directory lib/${CMAKE_LIBRARY_ARCHITECTURE}/libretro)
else()
  set(libretro_directory lib/libretro)
endif()
install(TARGETS kova_libretro LIBRARY DESTINATION ${libretro_directory})
install(FILES ${CMAKE_BINARY_DIR}/kova_libretro.info DESTINATION share/libretro/info)
