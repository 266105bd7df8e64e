# The main frame's dispatch, menu state, tear-off menus and Commands dock, palette container and
# Palettes dock, and the status bar. The texts and layouts are portable (shellCore).
target_sources(shellCore PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/screenLayout.cpp
  ${CMAKE_CURRENT_LIST_DIR}/statusBarText.cpp)
if(TARGET shell)
  target_sources(shell PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/frameWindows.cpp
    ${CMAKE_CURRENT_LIST_DIR}/commandTable.cpp
    ${CMAKE_CURRENT_LIST_DIR}/menuState.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tearOff.cpp
    ${CMAKE_CURRENT_LIST_DIR}/paletteContainer.cpp
    ${CMAKE_CURRENT_LIST_DIR}/statusBar.cpp
    ${CMAKE_CURRENT_LIST_DIR}/frameChrome.cpp)
endif()
if(TARGET shell)
  # Least forms of the handlers and palettes not built yet, one per object file: a member is taken
  # only when no library linked before it defines the name.
  file(GLOB FRAME_STAND_INS CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/frameStandIns/*.cpp)
  add_library(frameStandIns STATIC ${FRAME_STAND_INS})
  target_link_libraries(frameStandIns PUBLIC shell wg image user32)
  target_link_libraries(shell PUBLIC frameStandIns)
endif()
