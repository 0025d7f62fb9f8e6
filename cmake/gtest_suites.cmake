# Run after a test program is built (cmake -P): lists its cases and writes a ctest file with one
# test a suite, each running the suite's cases in one process. The sanitizer build registers its
# computing cases this way: a sanitized process costs a few tenths of a second to start and to
# check for leaks at its end, which a case a process paid thousands of times.
#   EXE      the test program          FILTER   the cases' GoogleTest filter (positive part)
#   PROGRAM  the program's name, which leads each test's name (two programs may have suites of one
#            name, and a test's properties go to every test of its name)
#   EXCLUDE  cases left out (a filter, or empty)
#   WORKDIR  where the cases run       OUT      the ctest file written
#   RESOURCES, TIMEOUT                 the tests' properties
execute_process(COMMAND "${EXE}" --gtest_list_tests "--gtest_filter=${FILTER}${EXCLUDE}"
                WORKING_DIRECTORY "${WORKDIR}" OUTPUT_VARIABLE listing RESULT_VARIABLE status
                TIMEOUT 120)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${EXE} did not list its tests (${status})")
endif()
string(REPLACE "\n" ";" lines "${listing}")
set(content "")
foreach(line IN LISTS lines)
  # A suite's line starts in the first column and ends its name with a dot; its cases follow,
  # indented.
  if(line MATCHES "^([^ #][^ ]*)\\.( .*)?$")
    set(suite "${CMAKE_MATCH_1}")
    set(test "${PROGRAM}:${suite}")
    string(APPEND content
           "add_test([==[${test}]==] [==[${EXE}]==] [==[--gtest_filter=${suite}.*${EXCLUDE}]==])\n"
           "set_tests_properties([==[${test}]==] PROPERTIES WORKING_DIRECTORY [==[${WORKDIR}]==] "
           "TIMEOUT ${TIMEOUT} RESOURCE_GROUPS [==[${RESOURCES}]==])\n")
  endif()
endforeach()
file(WRITE "${OUT}" "${content}")
