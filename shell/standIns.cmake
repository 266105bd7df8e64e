# Least forms of the handlers, palettes and services not built yet, one function per object file.
# Everything the shell calls comes from the real tools, commands and palettes first; a stand-in
# archive member is taken only for what none of them defines, and the check below fails the build
# when a function is defined by a stand-in and by real code as well.
if(WIN32)
  file(GLOB FRAME_STAND_INS CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/frameStandIns/*.cpp)
  file(GLOB PROJECT_STAND_INS CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/standIns/*.cpp)
  add_library(standIns STATIC ${FRAME_STAND_INS} ${PROJECT_STAND_INS})
  target_link_libraries(standIns PUBLIC shell wg image user32)
  target_link_libraries(shell PUBLIC tools commands palettes palettesCore standIns)

  # The real libraries whose definitions a stand-in must not repeat.
  set(ARD_REAL_LIBRARIES shell shellCore shellMenus prefsCore prefsWin tools toolsCore commands commandsCore palettes
      palettesCore host hostCore hostFiles wg wgCore image projectFormat raxoCore)
  set(ARD_REAL_FILES "")
  foreach(lib ${ARD_REAL_LIBRARIES})
    list(APPEND ARD_REAL_FILES $<TARGET_FILE:${lib}>)
  endforeach()
  target_link_options(Ardentia PRIVATE -Wl,-Map=${CMAKE_BINARY_DIR}/Ardentia.map)
  add_custom_command(TARGET Ardentia POST_BUILD
    COMMAND ${CMAKE_COMMAND} -DNM=${CMAKE_NM} -DSTAND_INS=$<TARGET_FILE:standIns>
            "-DREAL=${ARD_REAL_FILES}" -DMAP=${CMAKE_BINARY_DIR}/Ardentia.map
            -DOUT=${CMAKE_BINARY_DIR}/standInsLinked.txt -P ${CMAKE_SOURCE_DIR}/cmake/standInCheck.cmake
    VERBATIM)
endif()
