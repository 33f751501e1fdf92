# Helpers every folder uses, so targets are declared one way.
#
#   wd_library(NAME SOURCES a.cpp b.cpp DEPS other_lib ...)
#   wd_test(NAME SOURCES a_test.cpp DEPS lib ... [RUNS program ...] [DEFINES NAME=value ...] [LOCK resource]
#           [FLAVOURS zmt utility ...])
#                                                      -> gtest executable, ctest-discovered; RUNS
#                                                         names what it starts or reads at run time
#                                                         (programs, made files), built before it;
#                                                         FLAVOURS: see wd_test below
#   wd_bench(NAME SOURCES a_bench.cpp DEPS lib ...)    -> Google Benchmark executable (not run by tests)
#   wd_fuzz(NAME SOURCES a_fuzz.cpp DEPS lib ...)      -> libFuzzer target (WD_FUZZ builds only)
#
# Every name in DEPS and RUNS must be a target by the end of configuring (wd_check_named_targets,
# called last by the top-level CMakeLists.txt), so a misspelt or missing one fails there.

# Records names that must be targets once every folder is added. Imported targets (A::B)
# are left out: the find_package or pkg_check_modules that makes them is REQUIRED already,
# and they are visible only in their own folder.
function(wd_expect_targets user)
  foreach(name IN LISTS ARGN)
    if(NOT name MATCHES "^\\$<" AND NOT name MATCHES "::")
      set_property(GLOBAL APPEND PROPERTY WD_NAMED_TARGETS "${name}|${user}")
    endif()
  endforeach()
endfunction()

function(wd_check_named_targets)
  get_property(named GLOBAL PROPERTY WD_NAMED_TARGETS)
  set(missing)
  foreach(entry IN LISTS named)
    string(REPLACE "|" ";" pair "${entry}")
    list(GET pair 0 name)
    list(GET pair 1 user)
    if(NOT TARGET ${name})
      list(APPEND missing "${name} (named by ${user})")
    endif()
  endforeach()
  if(missing)
    list(REMOVE_DUPLICATES missing)
    list(JOIN missing "\n  " text)
    message(FATAL_ERROR "these names are not targets:\n  ${text}")
  endif()
endfunction()

function(wd_library name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${A_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${A_DEPS})
  wd_expect_targets(${name} ${A_DEPS})
endfunction()

# The deps of one build of the adapter library: a name that begins with "wlanlib_" is a
# flavour-less base (wlanlib/Flavours.cmake) and gets the flavour's suffix; every other
# name is kept.
function(wd_flavour_deps out flavour)
  set(result)
  foreach(dep IN LISTS ARGN)
    if(dep MATCHES "^wlanlib_")
      list(APPEND result ${dep}_${flavour})
    else()
      list(APPEND result ${dep})
    endif()
  endforeach()
  set(${out} ${result} PARENT_SCOPE)
endfunction()

# Every test links the test-support library (tests/support). FLAVOURS names the builds of
# the adapter library the sources run in: one program per flavour, NAME_flavour, whose
# "wlanlib_" deps take that flavour's suffix; with more than one, each program's test names
# end in "/flavour" so ctest can tell the builds apart.
function(wd_test name)
  if(NOT WD_TESTS)
    return()
  endif()
  cmake_parse_arguments(A "" "LOCK" "SOURCES;DEPS;RUNS;DEFINES;FLAVOURS" ${ARGN})
  if(NOT A_FLAVOURS)
    wd_test_program(${name} "" "${A_SOURCES}" "${A_DEPS}" "${A_RUNS}" "${A_DEFINES}" "${A_LOCK}")
    return()
  endif()
  list(LENGTH A_FLAVOURS count)
  foreach(flavour IN LISTS A_FLAVOURS)
    wd_flavour_deps(deps ${flavour} ${A_DEPS})
    set(suffix "")
    if(count GREATER 1)
      set(suffix "/${flavour}")
    endif()
    wd_test_program(${name}_${flavour} "${suffix}" "${A_SOURCES}" "${deps}" "${A_RUNS}" "${A_DEFINES}" "${A_LOCK}")
  endforeach()
endfunction()

function(wd_test_program name suffix sources deps runs defines lock)
  add_executable(${name} ${sources})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${deps} wd_test_support GTest::gtest GTest::gtest_main Threads::Threads)
  target_compile_definitions(${name} PRIVATE WD_SOURCE_DIR="${PROJECT_SOURCE_DIR}" WD_BINARY_DIR="${CMAKE_BINARY_DIR}"
    ${defines})
  if(runs)
    add_dependencies(${name} ${runs})
  endif()
  wd_expect_targets(${name} ${deps} ${runs})
  set(properties TIMEOUT 300)
  # LOCK names a resource the tests share across processes (the service's ports): ctest
  # runs no two tests holding one lock at the same time.
  if(lock)
    list(APPEND properties RESOURCE_LOCK ${lock})
  endif()
  if(suffix)
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 TEST_SUFFIX ${suffix} PROPERTIES ${properties})
  else()
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES ${properties})
  endif()
endfunction()

function(wd_bench name)
  if(NOT WD_BENCH)
    return()
  endif()
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${A_DEPS} wd_test_support benchmark::benchmark Threads::Threads)
  wd_expect_targets(${name} ${A_DEPS})
endfunction()

function(wd_fuzz name)
  if(NOT WD_FUZZ)
    return()
  endif()
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${A_DEPS} wd_test_support Threads::Threads)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  wd_expect_targets(${name} ${A_DEPS})
endfunction()
