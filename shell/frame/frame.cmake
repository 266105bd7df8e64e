# The main frame's dispatch, menu state, tear-off menus and Commands dock, palette container and
# Palettes dock, and the status bar. The texts and layouts are portable (shellCore).
target_sources(shellCore PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/screenLayout.cpp
  ${CMAKE_CURRENT_LIST_DIR}/statusBarText.cpp)
if(WIN32)
  target_sources(shell PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/mainFrame.cpp
    ${CMAKE_CURRENT_LIST_DIR}/frameWindows.cpp
    ${CMAKE_CURRENT_LIST_DIR}/commandTable.cpp
    ${CMAKE_CURRENT_LIST_DIR}/menuState.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tearOff.cpp
    ${CMAKE_CURRENT_LIST_DIR}/paletteContainer.cpp
    ${CMAKE_CURRENT_LIST_DIR}/statusBar.cpp
    ${CMAKE_CURRENT_LIST_DIR}/frameChrome.cpp)
endif()
