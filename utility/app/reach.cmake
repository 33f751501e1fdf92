# The reachability and notice threads (a library of their own, so that their test also
# builds alone under ThreadSanitizer: ./test.sh) and the connected sound with its tone.
wd_library(wd_utility_reach
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/ReachabilityThread.cpp ${CMAKE_CURRENT_LIST_DIR}/InternetNotifyThread.cpp
  DEPS wd_winsock wd_base)
wd_test(reachability_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/test/ReachabilityThreadTest.cpp
  DEPS wd_utility_reach wd_drivers)

wd_library(wd_utility_sound SOURCES ${CMAKE_CURRENT_LIST_DIR}/ConnectSound.cpp DEPS wd_mfc_ctrls wd_ui_shell wd_os)
wd_test(connect_sound_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/test/ConnectSoundTest.cpp DEPS wd_utility_sound
  RUNS wavedesk_sound)

target_link_libraries(wd_utility PUBLIC wd_utility_reach wd_utility_sound)

# "ConnectToInternet.WAV", made at build time and placed beside the program.
add_executable(make_connect_tone ${CMAKE_CURRENT_LIST_DIR}/tools/make_connect_tone.cpp)
set(connect_sound ${CMAKE_BINARY_DIR}/bin/ConnectToInternet.WAV)
add_custom_command(OUTPUT ${connect_sound}
  COMMAND make_connect_tone ${connect_sound}
  DEPENDS make_connect_tone
  COMMENT "Making the connected sound ConnectToInternet.WAV"
  VERBATIM)
add_custom_target(wavedesk_sound ALL DEPENDS ${connect_sound})
add_dependencies(wavedesk wavedesk_sound)
