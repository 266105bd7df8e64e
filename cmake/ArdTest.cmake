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
  else()
    add_test(NAME ${name} COMMAND ${name} --gtest_output=xml:${CMAKE_BINARY_DIR}/testResults/${name}.xml)
  endif()
endfunction()
