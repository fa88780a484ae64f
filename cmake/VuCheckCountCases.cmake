# cmake -DSOURCE_DIR=<repository> -P cmake/VuCheckCountCases.cmake
#
# The check of the test run's counting (scripts/count-cases.awk), run as the
# CTest test "CountCasesCheck": every excerpt of a CTest LastTest.log in
# tests/data/count-cases/<name>.log is counted, and the line the script prints
# ("passed failed skipped names-of-the-failed") must be the one in <name>.expected.
cmake_minimum_required(VERSION 3.25)
if(NOT SOURCE_DIR)
  message(FATAL_ERROR "VuCheckCountCases.cmake needs -DSOURCE_DIR=<repository>")
endif()
find_program(AWK NAMES awk gawk mawk REQUIRED)

file(GLOB logs ${SOURCE_DIR}/tests/data/count-cases/*.log)
if(NOT logs)
  message(FATAL_ERROR "no excerpt in tests/data/count-cases")
endif()
set(problems)
foreach(log IN LISTS logs)
  get_filename_component(name ${log} NAME_WE)
  get_filename_component(dir ${log} DIRECTORY)
  file(STRINGS ${dir}/${name}.expected expected LIMIT_COUNT 1)
  execute_process(COMMAND ${AWK} -f ${SOURCE_DIR}/scripts/count-cases.awk ${log} /dev/null
    OUTPUT_VARIABLE counted RESULT_VARIABLE status)
  string(STRIP "${counted}" counted)
  string(STRIP "${expected}" expected)
  if(NOT status EQUAL 0 OR NOT counted STREQUAL expected)
    list(APPEND problems "${name}.log: counted \"${counted}\", expected \"${expected}\"")
  endif()
endforeach()

if(problems)
  list(JOIN problems "\n  " text)
  message(FATAL_ERROR "The counting of the test run is off:\n  ${text}")
endif()
list(LENGTH logs count)
message(STATUS "count-cases: ${count} excerpts counted as expected")
