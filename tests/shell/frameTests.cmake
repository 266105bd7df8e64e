# The main frame, its menus, tear-offs, docks, palettes and status bar.
ard_test(frameCoreTest SOURCES ${CMAKE_CURRENT_LIST_DIR}/frame/frameCoreTest.cpp LIBS shellCore)
if(TARGET shell AND TARGET wgTesting AND EXISTS ${CMAKE_CURRENT_LIST_DIR}/frame/frameWinTest.cpp)
  ard_test(frameWinTest SOURCES ${CMAKE_CURRENT_LIST_DIR}/frame/frameWinTest.cpp LIBS shell wgTesting ardResources)
  # It moves and activates windows and the pointer: alone on the display.
  set_tests_properties(frameWinTest PROPERTIES RUN_SERIAL TRUE)
endif()
