# The preferences, the user profile and the grid and rulers: portable byte layouts and arithmetic
# in prefsCore (both builds), the files, windows and the monitor set-up in prefsWin (Windows).
add_library(prefsCore STATIC
  ${CMAKE_CURRENT_LIST_DIR}/prefs.cpp
  ${CMAKE_CURRENT_LIST_DIR}/userConfig.cpp
  ${CMAKE_CURRENT_LIST_DIR}/rulerMath.cpp)
target_link_libraries(prefsCore PUBLIC image)

if(WIN32 AND TARGET shell)
  set(PREFS_WIN_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/profile.cpp
    ${CMAKE_CURRENT_LIST_DIR}/rulers.cpp
    ${CMAKE_CURRENT_LIST_DIR}/monitorSetup.cpp)
  foreach(f ${PREFS_WIN_SOURCES})
    if(NOT EXISTS ${f})
      list(REMOVE_ITEM PREFS_WIN_SOURCES ${f})
    endif()
  endforeach()
  if(PREFS_WIN_SOURCES)
    add_library(prefsWin STATIC ${PREFS_WIN_SOURCES})
    target_link_libraries(prefsWin PUBLIC prefsCore shell host wg image gdi32 user32 advapi32)
  endif()
endif()
if(TARGET prefsWin)
  # Start-up loads the profile and the frame writes the configuration when it closes.
  target_link_libraries(shell PUBLIC prefsWin)
endif()
