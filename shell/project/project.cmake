# The project record and table, the project windows, the canvas view's geometry, painting and
# routing, and the display compositor thread. The geometry, the window table and the render
# hand-over are portable (shellCore); the rest is Windows code in the shell library.
target_sources(shellCore PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/viewGeometry.cpp
  ${CMAKE_CURRENT_LIST_DIR}/projectTable.cpp
  ${CMAKE_CURRENT_LIST_DIR}/renderHandover.cpp)
if(WIN32)
  target_sources(shell PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/project.cpp
    ${CMAKE_CURRENT_LIST_DIR}/projectWindow.cpp
    ${CMAKE_CURRENT_LIST_DIR}/redraw.cpp
    ${CMAKE_CURRENT_LIST_DIR}/view.cpp
    ${CMAKE_CURRENT_LIST_DIR}/canvasRouting.cpp
    ${CMAKE_CURRENT_LIST_DIR}/displayThread.cpp)
  # The demo project of the debug command: test builds only.
  add_library(projectDemo STATIC ${CMAKE_CURRENT_LIST_DIR}/projectDemo.cpp)
  target_link_libraries(projectDemo PUBLIC shell)
endif()
