# CTest tests for the suites of a GoogleTest program: one CTest test per test
# suite, which runs the program once for all the suite's cases
# (--gtest_filter=<Suite>.*). One process per suite instead of one per case:
# the cases of a suite share the program's start and its set-up. A case runs
# on its own as the program's own option: <program> --gtest_filter=Suite.Case
#
# zt_add_test_suites(<target> WORKING_DIRECTORY <dir> TIMEOUT <seconds>
#                    [COST <cost>] [COSTS <Suite>=<cost>...] [EACH_CASE <Suite>...])
# lists the suites after each build of the program (--gtest_list_tests) into
# a file that CTest includes. COST is each test's cost (CTest starts the
# costliest first until it has times of its own), COSTS a suite's own or a
# test's (<Suite>.<Case> of a suite of a test per case). The
# suites named after EACH_CASE give a CTest test per case instead
# ("<Suite>.<Case>"): cases that share nothing, each long, which CTest then
# runs side by side.
#
# Run as a script (cmake -P) it does the listing: TEST_EXECUTABLE,
# TEST_WORKING_DIRECTORY, TEST_TIMEOUT, TEST_COST, TEST_COSTS, TEST_EACH_CASE
# and CTEST_FILE name the program, its working folder, the time limit and
# cost of a test, the suites' own costs and the suites of a test per case
# (both lists separated by commas) and the file written.

if(CMAKE_SCRIPT_MODE_FILE)
  cmake_policy(SET CMP0057 NEW)  # if(... IN_LIST ...)
  execute_process(
    COMMAND "${TEST_EXECUTABLE}" --gtest_list_tests
    WORKING_DIRECTORY "${TEST_WORKING_DIRECTORY}"
    OUTPUT_VARIABLE listing
    RESULT_VARIABLE result
    TIMEOUT 60)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${TEST_EXECUTABLE} --gtest_list_tests failed (${result}):\n${listing}")
  endif()
  string(REPLACE ";" "\\;" listing "${listing}")
  string(REPLACE "\n" ";" lines "${listing}")
  string(REPLACE "," ";" each_case "${TEST_EACH_CASE}")
  string(REPLACE "," ";" costs "${TEST_COSTS}")
  set(script "")
  set(suite "")
  # One test: its name, its filter and its cost (its own or its suite's).
  macro(zt_listed_test name filter)
    set(cost "${TEST_COST}")
    foreach(pair IN LISTS costs)
      # Matched first: if() takes what stands in brackets before the rest.
      if(pair MATCHES "^([^=]+)=(.+)$")
        if(CMAKE_MATCH_1 STREQUAL suite OR CMAKE_MATCH_1 STREQUAL "${name}")
          set(cost "${CMAKE_MATCH_2}")
        endif()
      endif()
    endforeach()
    set(properties "WORKING_DIRECTORY [==[${TEST_WORKING_DIRECTORY}]==] TIMEOUT ${TEST_TIMEOUT} SKIP_RETURN_CODE 77")
    if(cost)
      string(APPEND properties " COST ${cost}")
    endif()
    string(APPEND script
      "add_test([==[${name}]==] [==[${TEST_EXECUTABLE}]==] [==[--gtest_filter=${filter}]==])\n"
      "set_tests_properties([==[${name}]==] PROPERTIES ${properties})\n")
  endmacro()
  foreach(line IN LISTS lines)
    if(line MATCHES "^([^ #][^ ]*)\\.")
      # Suite lines start in the first column ("Suite." or "Prefix/Suite.  #
      # TypeParam = ..."); their cases follow, indented.
      set(suite "${CMAKE_MATCH_1}")
      if(NOT suite IN_LIST each_case)
        zt_listed_test("${suite}" "${suite}.*")
      endif()
    elseif(line MATCHES "^  ([^ #]+)" AND suite IN_LIST each_case)
      zt_listed_test("${suite}.${CMAKE_MATCH_1}" "${suite}.${CMAKE_MATCH_1}")
    endif()
  endforeach()
  file(WRITE "${CTEST_FILE}" "${script}")
  return()
endif()

set(ZT_TEST_SUITES_SCRIPT "${CMAKE_CURRENT_LIST_FILE}")

function(zt_add_test_suites target)
  cmake_parse_arguments(ARG "" "WORKING_DIRECTORY;TIMEOUT;COST" "COSTS;EACH_CASE" ${ARGN})
  string(REPLACE ";" "," each_case "${ARG_EACH_CASE}")
  string(REPLACE ";" "," costs "${ARG_COSTS}")
  set(ctest_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake")
  set(include_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_include.cmake")
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND "${CMAKE_COMMAND}"
      -D "TEST_EXECUTABLE=$<TARGET_FILE:${target}>"
      -D "TEST_WORKING_DIRECTORY=${ARG_WORKING_DIRECTORY}"
      -D "TEST_TIMEOUT=${ARG_TIMEOUT}"
      -D "TEST_COST=${ARG_COST}"
      -D "TEST_COSTS=${costs}"
      -D "TEST_EACH_CASE=${each_case}"
      -D "CTEST_FILE=${ctest_file}"
      -P "${ZT_TEST_SUITES_SCRIPT}"
    BYPRODUCTS "${ctest_file}"
    VERBATIM)
  # Before the first build the program has no list: CTest shows that.
  file(WRITE "${include_file}"
    "if(EXISTS [==[${ctest_file}]==])\n"
    "  include([==[${ctest_file}]==])\n"
    "else()\n"
    "  add_test([==[${target}_NOT_BUILT]==] [==[${target}_NOT_BUILT]==])\n"
    "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${include_file}")
endfunction()
