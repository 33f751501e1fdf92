# The adapter library is compiled once per program, because the three programs carry
# different builds of it (transport, WLAN API backend, OS kind table, device matching).
#
#   wlanlib_library(wlanlib_core SOURCES a.cpp b.cpp DEPS wlanlib_adapter wd_registry ...)
#
# creates three static libraries:
#   wlanlib_core_utility  (WLANLIB_UTILITY=1)  Wavedesk: packet-driver transport
#   wlanlib_core_zmt      (WLANLIB_ZMT=1)      ZMT: NdisUIO transport, WLAN API backend
#   wlanlib_core_kr740d   (WLANLIB_KR740D=1)   KR740DZMT: packet-driver transport, WLAN API
# The define is PUBLIC, so a program or test that links one flavour compiles against it too;
# wlanlib/base/BuildFlavour.h turns it into constexpr flags for `if constexpr`.
#
# DEPS: a name that begins with "wlanlib_" is a flavour-less base declared with this
# function and gets the same suffix as the library being made; every other name (wd_base,
# wd_registry, Threads::Threads ...) is passed as-is. Every name must be a target by the end
# of configuring (wd_expect_targets in cmake/Project.cmake).

# Functions are global in CMake but variables are not: the helpers below keep their
# tables inside themselves so that every wlanlib folder can call them.

function(wlanlib_library base)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  foreach(flavour utility zmt kr740d)
    string(TOUPPER ${flavour} define)
    wd_flavour_deps(deps ${flavour} ${A_DEPS})
    add_library(${base}_${flavour} STATIC ${A_SOURCES})
    target_include_directories(${base}_${flavour} PUBLIC ${PROJECT_SOURCE_DIR})
    target_compile_definitions(${base}_${flavour} PUBLIC WLANLIB_${define}=1)
    target_link_libraries(${base}_${flavour} PUBLIC ${deps})
    wd_expect_targets(${base}_${flavour} ${deps})
  endforeach()
endfunction()

# Every *_test.cpp of the calling folder becomes its own test program, linked with the zmt
# flavour of the given deps; a file named *_utility_test.cpp or *_kr740d_test.cpp links
# that flavour instead. GLOB narrows the files (a folder with two libraries tests each with
# its own call), RUNS names the programs the tests start. ALSO names a second flavour and
# the files that run in it as well as in their own (e.g. ALSO utility Events_test.cpp).
#   wlanlib_folder_tests(prefix [GLOB "Flat*_test.cpp"] DEPS ... [RUNS simhost] [ALSO flavour file ...])
function(wlanlib_folder_tests prefix)
  cmake_parse_arguments(A "" "GLOB" "DEPS;RUNS;ALSO" ${ARGN})
  if(NOT A_GLOB)
    set(A_GLOB "*_test.cpp")
  endif()
  set(also_files ${A_ALSO})
  if(also_files)
    list(POP_FRONT also_files also_flavour)
  endif()
  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${A_GLOB})
  foreach(test IN LISTS tests)
    get_filename_component(name ${test} NAME_WE)
    get_filename_component(file ${test} NAME)
    set(flavour zmt)
    if(name MATCHES "_utility_test$")
      set(flavour utility)
    elseif(name MATCHES "_kr740d_test$")
      set(flavour kr740d)
    endif()
    if(file IN_LIST also_files)
      string(REGEX REPLACE "_test$" "" name ${name})
      wd_test(${prefix}_${name} SOURCES ${test} DEPS ${A_DEPS} RUNS ${A_RUNS} FLAVOURS ${flavour} ${also_flavour})
    else()
      wd_flavour_deps(deps ${flavour} ${A_DEPS})
      wd_test(${prefix}_${name} SOURCES ${test} DEPS ${deps} RUNS ${A_RUNS})
    endif()
  endforeach()
endfunction()

# The folder's own sources: every *.cpp except the tests.
function(wlanlib_folder_sources out)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  list(FILTER sources EXCLUDE REGEX "_test\\.cpp$")
  set(${out} ${sources} PARENT_SCOPE)
endfunction()
