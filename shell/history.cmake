# The program's clipboard, the canvas presets and the undo history's core are portable (shellCore);
# the preset menu, the history's list and palette, the canvas view's routing and the object list items
# are Windows code.
target_sources(shellCore PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/clipboard.cpp
  ${CMAKE_CURRENT_LIST_DIR}/canvasPresets.cpp
  ${CMAKE_CURRENT_LIST_DIR}/historyCore.cpp)
target_link_libraries(shellCore PUBLIC image)

if(WIN32)
  add_library(shellMenus STATIC ${CMAKE_CURRENT_LIST_DIR}/canvasPresetMenu.cpp)
  target_link_libraries(shellMenus PUBLIC shellCore user32)
endif()

# The history's list and palette live in the shell library beside the project windows.
if(TARGET shell)
  target_sources(shell PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/history.cpp
    ${CMAKE_CURRENT_LIST_DIR}/historyPalette.cpp)
endif()

# The canvas view's routing; the least forms of the tools it calls are among the shell's stand-ins.
if(TARGET shell)
  target_sources(shell PRIVATE ${CMAKE_CURRENT_LIST_DIR}/canvasRouting.cpp)
endif()
