# Helpers every folder uses, so targets are declared one way.
#
#   wd_library(NAME SOURCES a.cpp b.cpp DEPS other_lib ...)
#   wd_test(NAME SOURCES a_test.cpp DEPS lib ... [RUNS program ...] [DEFINES NAME=value ...] [LOCK resource])
#                                                      -> gtest executable, ctest-discovered; RUNS
#                                                         names what it starts or reads at run time
#                                                         (programs, made files), built before it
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

function(wd_test name)
  if(NOT WD_TESTS)
    return()
  endif()
  cmake_parse_arguments(A "" "LOCK" "SOURCES;DEPS;RUNS;DEFINES" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${A_DEPS} GTest::gtest GTest::gtest_main Threads::Threads)
  target_compile_definitions(${name} PRIVATE WD_SOURCE_DIR="${PROJECT_SOURCE_DIR}" WD_BINARY_DIR="${CMAKE_BINARY_DIR}"
    ${A_DEFINES})
  if(A_RUNS)
    add_dependencies(${name} ${A_RUNS})
  endif()
  wd_expect_targets(${name} ${A_DEPS} ${A_RUNS})
  # LOCK names a resource the tests share across processes (the service's ports): ctest
  # runs no two tests holding one lock at the same time.
  if(A_LOCK)
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300 RESOURCE_LOCK ${A_LOCK})
  else()
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300)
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
  target_link_libraries(${name} PRIVATE ${A_DEPS} benchmark::benchmark Threads::Threads)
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
  target_link_libraries(${name} PRIVATE ${A_DEPS} Threads::Threads)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  wd_expect_targets(${name} ${A_DEPS})
endfunction()
