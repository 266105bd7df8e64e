# The undo history: its core is portable (shellCore); the history's list and palette are Windows code
# in the shell library beside the project windows.
target_sources(shellCore PRIVATE ${CMAKE_CURRENT_LIST_DIR}/historyCore.cpp)
if(WIN32)
  target_sources(shell PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/history.cpp
    ${CMAKE_CURRENT_LIST_DIR}/historyPalette.cpp)
endif()
