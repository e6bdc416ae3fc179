# Cross-compiling for 64-bit Windows with Debian's mingw-w64 (g++-mingw-w64-x86-64).
# The posix-thread variant of the compilers gives std::thread, std::mutex and std::atomic.
# Programs are linked statically, so nothing but Windows' own DLLs is needed beside them,
# and test programs run under wine through scripts/wine-run.sh.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(KOVA_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${KOVA_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${KOVA_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${KOVA_MINGW_TRIPLE}-windres)
set(CMAKE_AR ${KOVA_MINGW_TRIPLE}-gcc-ar-posix CACHE FILEPATH "Archiver")
set(CMAKE_RANLIB ${KOVA_MINGW_TRIPLE}-gcc-ranlib-posix CACHE FILEPATH "Archive indexer")

# Libraries and headers come from the cross sysroot only; programs run during the build
# (code generators, assemblers) from the build machine.
set(CMAKE_FIND_ROOT_PATH /usr/${KOVA_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# ctest (and add_custom_command on a target) start the .exe files through wine, in the
# build's own prefix.
get_filename_component(KOVA_SOURCE_ROOT ${CMAKE_CURRENT_LIST_DIR} DIRECTORY)
set(CMAKE_CROSSCOMPILING_EMULATOR
    ${KOVA_SOURCE_ROOT}/scripts/wine-run.sh --prefix ${CMAKE_BINARY_DIR}/wineprefix)
