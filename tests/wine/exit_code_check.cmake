# Runs the exit probe through the harness and checks that its exit code and arguments come
# back unchanged (ctest sees a failing Windows test only through the exit code).
#   cmake -DHARNESS=scripts/wine-run.sh -DPREFIX=dir -DPROBE=probe.exe -P exit_code_check.cmake
foreach(code 0 1 3 77)
  execute_process(
    COMMAND ${HARNESS} --prefix ${PREFIX} ${PROBE} ${code} "two words" "back\\slash"
    RESULT_VARIABLE result
    OUTPUT_VARIABLE output)
  if(NOT result STREQUAL code)
    message(FATAL_ERROR "exit code ${code} came back as ${result}")
  endif()
  if(NOT output STREQUAL "two words\nback\\slash\n")
    message(FATAL_ERROR "the arguments came back as '${output}'")
  endif()
endforeach()
