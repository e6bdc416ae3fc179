# Checks that kova.exe needs no DLL beyond those every Windows has: the C++ runtime, the
# threads library and zlib are linked in, so the program folder holds kova.exe alone.
#   cmake -DOBJDUMP=x86_64-w64-mingw32-objdump -DPROGRAM=kova.exe -P imports_check.cmake
cmake_minimum_required(VERSION 3.25)
set(system_dlls ADVAPI32 COMCTL32 DDRAW DINPUT DSOUND GDI32 IMM32 KERNEL32 MSVCRT OLE32
    SHELL32 USER32 WINMM)
execute_process(COMMAND ${OBJDUMP} -p ${PROGRAM} RESULT_VARIABLE result OUTPUT_VARIABLE dump)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${OBJDUMP} cannot read ${PROGRAM}")
endif()
string(REGEX MATCHALL "DLL Name: [^\n]+" imports "${dump}")
if(NOT imports)
  message(FATAL_ERROR "${PROGRAM} lists no imported DLL")
endif()
foreach(line ${imports})
  string(REPLACE "DLL Name: " "" dll "${line}")
  string(REGEX REPLACE "\\.[dD][lL][lL]$" "" name "${dll}")
  string(TOUPPER "${name}" name)
  if(NOT name IN_LIST system_dlls)
    message(FATAL_ERROR "${PROGRAM} needs ${dll}, which Windows does not have")
  endif()
endforeach()
