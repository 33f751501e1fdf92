# The reachability and notice threads (a library of their own, so that their test also
# builds alone under ThreadSanitizer: ./test.sh) and the connected sound with its tone.
wd_library(wd_utility_reach
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/ReachabilityThread.cpp ${CMAKE_CURRENT_LIST_DIR}/InternetNotifyThread.cpp
  DEPS wd_winsock wd_base)
wd_test(reachability_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/test/ReachabilityThreadTest.cpp
  DEPS wd_utility_reach wd_drivers)

wd_library(wd_utility_sound SOURCES ${CMAKE_CURRENT_LIST_DIR}/ConnectSound.cpp DEPS wd_mfc_ctrls wd_ui_shell wd_os)
wd_test(connect_sound_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/test/ConnectSoundTest.cpp DEPS wd_utility_sound)

if(TARGET wd_utility)
  target_link_libraries(wd_utility PUBLIC wd_utility_reach wd_utility_sound)
  # The connected notice opens once its dialog is built into the program.
  foreach(lib wd_utility wd_utility_small_dialogs)
    if(TARGET ${lib})
      get_target_property(lib_sources ${lib} SOURCES)
      if(lib_sources MATCHES "InternetConnectedDlg\\.cpp")
        target_compile_definitions(wd_utility PRIVATE WD_HAVE_INTERNET_NOTICE=1)
      endif()
    endif()
  endforeach()
endif()

# "ConnectToInternet.WAV", made at build time and placed beside the program.
add_executable(make_connect_tone ${CMAKE_CURRENT_LIST_DIR}/tools/make_connect_tone.cpp)
set(connect_sound ${CMAKE_BINARY_DIR}/bin/ConnectToInternet.WAV)
add_custom_command(OUTPUT ${connect_sound}
  COMMAND make_connect_tone ${connect_sound}
  DEPENDS make_connect_tone
  COMMENT "Making the connected sound ConnectToInternet.WAV"
  VERBATIM)
add_custom_target(wavedesk_sound ALL DEPENDS ${connect_sound})
if(TARGET wavedesk)
  add_dependencies(wavedesk wavedesk_sound)
endif()
if(TARGET connect_sound_test)
  add_dependencies(connect_sound_test wavedesk_sound)
endif()
