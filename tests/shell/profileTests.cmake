# The preferences store, the profile's byte layouts and the ruler arithmetic (both builds).
ard_test(prefsTest
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/prefsTest.cpp ${CMAKE_CURRENT_LIST_DIR}/userConfigTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/rulerMathTest.cpp
  LIBS prefsCore)

if(TARGET prefsWin)
  # The profile's files on disk, the rulers and the progress strip, and the monitor set-up.
  set(PREFS_WIN_TESTS ${CMAKE_CURRENT_LIST_DIR}/profileWinTest.cpp)
  foreach(f rulersWinTest.cpp monitorSetupTest.cpp profileWindowsTest.cpp)
    if(EXISTS ${CMAKE_CURRENT_LIST_DIR}/${f})
      list(APPEND PREFS_WIN_TESTS ${CMAKE_CURRENT_LIST_DIR}/${f})
    endif()
  endforeach()
  ard_test(prefsWinTest SOURCES ${PREFS_WIN_TESTS} LIBS prefsWin shell ardResources)
endif()
if(TARGET prefsWinTest AND TARGET calibratorApply)
  add_dependencies(prefsWinTest calibratorApply calibratorRefuse calibratorNan calibratorZero)
endif()
if(TARGET prefsWin AND TARGET Ardentia)
  # The program itself, started twice in a copy of its folder.
  ard_test(profileStartTest SOURCES ${CMAKE_CURRENT_LIST_DIR}/profileStartTest.cpp LIBS gdi32 user32)
  add_dependencies(profileStartTest Ardentia DIDIZI RAXO MathPlugin)
endif()
