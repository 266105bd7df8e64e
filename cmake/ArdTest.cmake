# ard_test(name SOURCES ... LIBS ...): one test program, registered as one CTest test.
# Windows test programs run under Wine (CMAKE_CROSSCOMPILING_EMULATOR) from the program folder,
# so that they find the program's DLLs and folders as the program does. Each program writes its
# cases' results to testResults/<name>.xml in the build folder (the test command lists the failed
# cases from there).
function(ard_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest_main GTest::gmock)
  if(WIN32)
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    # Relative to the program folder it runs in: a Unix path means nothing to a Windows program.
    add_test(NAME ${name} COMMAND ${name} --gtest_output=xml:../testResults/${name}.xml
             WORKING_DIRECTORY ${PROGRAM_DIR})
    # After the folder's own properties (RUN_SERIAL), which the display slots may lift.
    # (A deferred call reads its arguments when it runs: the name is put into its code now.)
    cmake_language(EVAL CODE "cmake_language(DEFER CALL ard_wine_slot_test [[${name}]])")
  else()
    add_test(NAME ${name} COMMAND ${name} --gtest_output=xml:${CMAKE_BINARY_DIR}/testResults/${name}.xml)
  endif()
endfunction()

# Every Windows test takes one Wine slot (a display and a Wine prefix of its own: ardWineSlots in
# scripts/setup.sh) when CTest is given the slots' resource file. A test that must be alone on its
# screen (RUN_SERIAL) is alone on its slot's screen, so with slots (ARD_WINE_SLOTS set when the
# build is configured, as the test command does) it runs beside the others.
function(ard_wine_slot_test name)
  set_tests_properties(${name} PROPERTIES RESOURCE_GROUPS "wineslot:1")
  if(DEFINED ENV{ARD_WINE_SLOTS} AND NOT "$ENV{ARD_WINE_SLOTS}" STREQUAL "")
    set_tests_properties(${name} PROPERTIES RUN_SERIAL FALSE)
  endif()
endfunction()
