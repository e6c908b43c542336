# The one way a test is registered: add_project_test for a test of our own, add_gtests for a
# GoogleTest program's cases. So every test has its folder's time limit (each folder's
# CMakeLists.txt sets time_limit first, well above the slowest honest run on a loaded 2-core
# machine), a name that starts with its folder, the core slots of what it runs, and, where a
# tool it needs is missing, a place in the list all the same, reported as not run with the
# reason on a user's machine and failed under CI=true. The labels record what was asked for:
# harness.rules reads them back.

set(registration_isolated "${CMAKE_CURRENT_LIST_DIR}/isolated.sh")

# The kinds of test, by what they run, and the cores each holds of those configure may use
# (ctest-resources.json): a 2-core machine runs one build of a project at a time.
set(registration_slots_builds 2)      # builds projects of its own
set(registration_slots_one-process 1) # runs one heavy process at a time: valgrind, packing, configure
set(registration_slots_inline 0)      # quick, in its own process
# Where no earlier run has timed the tests (a fresh build folder), ctest starts first those that
# build projects of their own, the longest and the heads of the longest chains; its own timings
# take over as they come.
set(registration_cost_builds 10)

function(registration_time_limit name)
  if(NOT time_limit)
    message(FATAL_ERROR "${name}: set(time_limit SECONDS) in ${CMAKE_CURRENT_LIST_FILE} before adding tests")
  endif()
endfunction()

# The labels and properties every test gets: KIND's slots, the folder's time limit.
function(registration_rules name kind)
  registration_time_limit(${name})
  set(labels ${kind} ${ARGN})
  set_tests_properties(${name} PROPERTIES TIMEOUT ${time_limit} LABELS "${labels}")
  if(registration_slots_${kind})
    set_tests_properties(${name} PROPERTIES RESOURCE_GROUPS cores:${registration_slots_${kind}})
  endif()
  if(registration_cost_${kind})
    set_tests_properties(${name} PROPERTIES COST ${registration_cost_${kind}})
  endif()
endfunction()

function(registration_name name)
  get_filename_component(folder "${CMAKE_CURRENT_SOURCE_DIR}" NAME)
  if(NOT name MATCHES "^${folder}\\.")
    message(FATAL_ERROR "${name}: the name of a test in tests/${folder} starts with '${folder}.'")
  endif()
endfunction()

# add_project_test(NAME [BUILDS | ONE_PROCESS] [ISOLATED] [GTEST_CASES N [SAYS REGEX]]
#                  [NEEDS VARIABLE... REASON TEXT] [PROPERTIES PROPERTY VALUE...] COMMAND ARGUMENT...)
# BUILDS and ONE_PROCESS tests, and ISOLATED ones, run through isolated.sh: apart from the
# caller's build-tool settings, with a HOME and TMPDIR of their own. GTEST_CASES: the command
# runs a GoogleTest program, and passes only when that many of its cases ran and passed, not
# when they skipped, and its output says what SAYS matches before. NEEDS: where any of these
# variables is false, the test is not run, and says that it needs REASON.
function(add_project_test name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "BUILDS;ONE_PROCESS;ISOLATED" "GTEST_CASES;SAYS;REASON"
                        "COMMAND;NEEDS;PROPERTIES")
  registration_name(${name})
  set(kind inline)
  if(arg_BUILDS)
    set(kind builds)
  elseif(arg_ONE_PROCESS)
    set(kind one-process)
  endif()
  foreach(need IN LISTS arg_NEEDS)
    if(NOT ${need})
      add_test(NAME ${name}
               COMMAND bash -c [=[if [[ ${CI-} == true ]]; then echo "FAIL: not run in CI: $0"; exit 1; fi; echo "not run: $0"]=]
                       "needs ${arg_REASON}")
      set_tests_properties(${name} PROPERTIES SKIP_REGULAR_EXPRESSION "not run: ")
      registration_rules(${name} ${kind} not-run)
      message(STATUS "${name} will not run: needs ${arg_REASON}")
      return()
    endif()
  endforeach()
  set(labels)
  if(NOT kind STREQUAL "inline" OR arg_ISOLATED)
    list(PREPEND arg_COMMAND bash "${registration_isolated}")
    list(APPEND labels isolated)
  endif()
  add_test(NAME ${name} COMMAND ${arg_COMMAND})
  if(arg_PROPERTIES)
    set_tests_properties(${name} PROPERTIES ${arg_PROPERTIES})
  endif()
  if(arg_GTEST_CASES)
    set_tests_properties(${name} PROPERTIES PASS_REGULAR_EXPRESSION
                                            "${arg_SAYS}.*\\[  PASSED  \\] ${arg_GTEST_CASES} tests?\\.")
    list(APPEND labels gtest-cases=${arg_GTEST_CASES})
  endif()
  registration_rules(${name} ${kind} ${labels})
endfunction()

# add_gtests(TARGET [PREFIX PREFIX]): each case of a GoogleTest program a test of its own, named
# after the folder (greeter.GreeterElf.*), quick and in its own process, labelled gtest. A case
# that cannot run here skips itself (not_run.h), which GoogleTest's module has ctest show as
# not run.
function(add_gtests target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "PREFIX" "")
  get_filename_component(folder "${CMAKE_CURRENT_SOURCE_DIR}" NAME)
  registration_time_limit(${target})
  gtest_discover_tests(${target} TEST_PREFIX "${folder}.${arg_PREFIX}"
                       PROPERTIES TIMEOUT ${time_limit} LABELS gtest)
endfunction()
