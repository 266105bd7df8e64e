# ard_test(name SOURCES ... LIBS ...): one test program, registered as one CTest test.
# Windows test programs run under Wine (CMAKE_CROSSCOMPILING_EMULATOR) from the program folder,
# so that they find the program's DLLs and folders as the program does.
function(ard_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest_main GTest::gmock)
  if(WIN32)
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    add_test(NAME ${name} COMMAND ${name} WORKING_DIRECTORY ${PROGRAM_DIR})
  else()
    add_test(NAME ${name} COMMAND ${name})
  endif()
endfunction()
