# Configures the fixture library_graph/ once per case, in a temporary folder of its own, and
# checks that the library graph check passes the graphs without a cycle and refuses each cycle,
# naming the libraries around it.
#   cmake -DFIXTURE=dir -DKOVA_CMAKE_DIR=dir -DGENERATOR=name -P library_graph_check.cmake
cmake_minimum_required(VERSION 3.25)
if(DEFINED ENV{TMPDIR})
  set(temporary $ENV{TMPDIR})
else()
  set(temporary /tmp)
endif()
string(RANDOM LENGTH 12 suffix)
set(work ${temporary}/kova-library-graph-${suffix})

# CASE|expected cycle (none without)|the choice's default
set(cases
  "none"
  "chosen_leaf"
  "chosen_back|top -> middle -> bottom -> choice -> top"
  "default_back|top -> middle -> bottom -> choice -> top|top"
  "back_to_top|top -> middle -> bottom -> top"
  "two_way|middle -> bottom -> middle"
  "through_interface|middle -> bottom -> headers -> middle"
  "through_folder|top -> middle -> bottom -> deep -> top")
set(failures)
foreach(entry IN LISTS cases)
  string(REPLACE "|" ";" entry "${entry}")
  list(GET entry 0 case)
  list(LENGTH entry fields)
  set(cycle "")
  set(default "")
  if(fields GREATER 1)
    list(GET entry 1 cycle)
  endif()
  if(fields GREATER 2)
    list(GET entry 2 default)
  endif()
  execute_process(
    COMMAND ${CMAKE_COMMAND} -S ${FIXTURE} -B ${work}/${case} -G ${GENERATOR}
            -DCASE=${case} -DDEFAULT=${default} -DKOVA_CMAKE_DIR=${KOVA_CMAKE_DIR}
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors)
  if(cycle STREQUAL "")
    if(NOT result EQUAL 0)
      list(APPEND failures "${case}: refused a graph without a cycle:\n${errors}")
    endif()
  elseif(result EQUAL 0)
    list(APPEND failures "${case}: accepted the cycle ${cycle}")
  else()
    string(REGEX REPLACE "[ \n]+" " " message "${errors}")
    string(FIND "${message}" "cycle: ${cycle}" found)
    if(found EQUAL -1)
      list(APPEND failures "${case}: the message does not name ${cycle}:\n${errors}")
    endif()
  endif()
endforeach()
file(REMOVE_RECURSE ${work})
if(failures)
  list(JOIN failures "\n" failures)
  message(FATAL_ERROR "${failures}")
endif()
