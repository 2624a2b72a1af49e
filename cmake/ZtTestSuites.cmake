# CTest tests for the suites of a GoogleTest program: one CTest test per test
# suite, which runs the program once for all the suite's cases
# (--gtest_filter=<Suite>.*). One process per suite instead of one per case:
# the cases of a suite share the program's start and its set-up. A case runs
# on its own as the program's own option: <program> --gtest_filter=Suite.Case
#
# zt_add_test_suites(<target> WORKING_DIRECTORY <dir> TIMEOUT <seconds>)
# lists the suites after each build of the program (--gtest_list_tests) into
# a file that CTest includes.
#
# Run as a script (cmake -P) it does the listing: TEST_EXECUTABLE,
# TEST_WORKING_DIRECTORY, TEST_TIMEOUT and CTEST_FILE name the program, its
# working folder, the time limit of a suite and the file written.

if(CMAKE_SCRIPT_MODE_FILE)
  execute_process(
    COMMAND "${TEST_EXECUTABLE}" --gtest_list_tests
    WORKING_DIRECTORY "${TEST_WORKING_DIRECTORY}"
    OUTPUT_VARIABLE listing
    RESULT_VARIABLE result
    TIMEOUT 60)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${TEST_EXECUTABLE} --gtest_list_tests failed (${result}):\n${listing}")
  endif()
  # Suite lines start in the first column ("Suite." or "Prefix/Suite.  #
  # TypeParam = ..."); their cases follow, indented.
  string(REPLACE ";" "\\;" listing "${listing}")
  string(REPLACE "\n" ";" lines "${listing}")
  set(script "")
  foreach(line IN LISTS lines)
    if(line MATCHES "^([^ #][^ ]*)\\.")
      set(suite "${CMAKE_MATCH_1}")
      string(APPEND script
        "add_test([==[${suite}]==] [==[${TEST_EXECUTABLE}]==] [==[--gtest_filter=${suite}.*]==])\n"
        "set_tests_properties([==[${suite}]==] PROPERTIES WORKING_DIRECTORY [==[${TEST_WORKING_DIRECTORY}]==] "
        "TIMEOUT ${TEST_TIMEOUT} SKIP_RETURN_CODE 77)\n")
    endif()
  endforeach()
  file(WRITE "${CTEST_FILE}" "${script}")
  return()
endif()

set(ZT_TEST_SUITES_SCRIPT "${CMAKE_CURRENT_LIST_FILE}")

function(zt_add_test_suites target)
  cmake_parse_arguments(ARG "" "WORKING_DIRECTORY;TIMEOUT" "" ${ARGN})
  set(ctest_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake")
  set(include_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_include.cmake")
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND "${CMAKE_COMMAND}"
      -D "TEST_EXECUTABLE=$<TARGET_FILE:${target}>"
      -D "TEST_WORKING_DIRECTORY=${ARG_WORKING_DIRECTORY}"
      -D "TEST_TIMEOUT=${ARG_TIMEOUT}"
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
