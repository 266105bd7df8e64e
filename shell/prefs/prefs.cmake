# The preferences, the user profile and the grid and rulers: portable byte layouts and arithmetic
# in prefsCore (both builds), the files, windows and the monitor set-up in prefsWin (Windows).
add_library(prefsCore STATIC
  ${CMAKE_CURRENT_LIST_DIR}/prefs.cpp
  ${CMAKE_CURRENT_LIST_DIR}/userConfig.cpp
  ${CMAKE_CURRENT_LIST_DIR}/rulerMath.cpp)
target_link_libraries(prefsCore PUBLIC image)

if(WIN32)
  add_library(prefsWin STATIC
    ${CMAKE_CURRENT_LIST_DIR}/profile.cpp
    ${CMAKE_CURRENT_LIST_DIR}/rulers.cpp
    ${CMAKE_CURRENT_LIST_DIR}/monitorSetup.cpp)
  target_link_libraries(prefsWin PUBLIC prefsCore shell host wg image gdi32 user32 advapi32)
  # Start-up loads the profile and the frame writes the configuration when it closes.
  target_link_libraries(shell PUBLIC prefsWin)
endif()
