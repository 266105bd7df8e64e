# The project record and table, the project windows, the canvas view's geometry and painting, and
# the display compositor thread. The geometry, the window table and the render hand-over are
# portable (shellCore); the rest is Windows code in the shell library.
target_sources(shellCore PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/viewGeometry.cpp
  ${CMAKE_CURRENT_LIST_DIR}/projectTable.cpp
  ${CMAKE_CURRENT_LIST_DIR}/renderHandover.cpp)
if(TARGET shell)
  target_sources(shell PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/project.cpp
    ${CMAKE_CURRENT_LIST_DIR}/projectWindow.cpp
    ${CMAKE_CURRENT_LIST_DIR}/redraw.cpp
    ${CMAKE_CURRENT_LIST_DIR}/view.cpp
    ${CMAKE_CURRENT_LIST_DIR}/displayThread.cpp)
  # Least forms of neighbouring services, one per object file: an archive member is only taken when
  # the shell itself does not define the service.
  file(GLOB PROJECT_STAND_INS CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/standIns/*.cpp)
  add_library(projectStandIns STATIC ${PROJECT_STAND_INS})
  target_link_libraries(projectStandIns PUBLIC shell image user32)
  target_link_libraries(shell PUBLIC projectStandIns)
  # The demo project of the debug command: test builds only.
  add_library(projectDemo STATIC ${CMAKE_CURRENT_LIST_DIR}/projectDemo.cpp)
  target_link_libraries(projectDemo PUBLIC shell)
endif()
