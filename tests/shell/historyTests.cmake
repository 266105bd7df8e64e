# The undo history's core against a model (both builds).
ard_test(historyCoreTest SOURCES ${CMAKE_CURRENT_LIST_DIR}/history/historyCoreTest.cpp LIBS shellCore)
# The clipboard, the canvas presets and their menu.
add_subdirectory(${CMAKE_CURRENT_LIST_DIR}/small ${CMAKE_CURRENT_BINARY_DIR}/small)

if(TARGET shell AND TARGET wgTesting AND EXISTS ${CMAKE_SOURCE_DIR}/shell/project.cpp)
  # The history in project windows under Wine: the list widget, its items and the History palette.
  ard_test(historyWinTest SOURCES ${CMAKE_CURRENT_LIST_DIR}/history/historyWinTest.cpp LIBS shell wgTesting ardResources)
endif()

if(TARGET shell AND TARGET wgTesting AND EXISTS ${CMAKE_SOURCE_DIR}/shell/paletteContainer.cpp)
  # The canvas view's routing as a recorded trace under Wine.
  ard_test(canvasRoutingTest SOURCES ${CMAKE_CURRENT_LIST_DIR}/history/canvasRoutingTest.cpp LIBS shell wgTesting ardResources)
endif()
