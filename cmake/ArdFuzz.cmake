# ard_fuzz_target(name SOURCES ... CODE ... LIBS ...): one fuzz target, LLVMFuzzerTestOneInput in
# SOURCES, its corpus in fuzz/corpus/<name>/.
# - With ARD_FUZZ (clang): the libFuzzer program <name>, the code under test (CODE) compiled into it
#   again with coverage counters so that the fuzzer can steer; scripts/fuzz.sh runs it.
# - Otherwise, natively: <name>Replay, the target on the replay runner linked with LIBS, and the
#   CTest test <name>Replay that runs the whole corpus under the build's sanitizers.
function(ard_fuzz_target name)
  cmake_parse_arguments(F "" "" "SOURCES;CODE;LIBS" ${ARGN})
  if(WIN32)
    return()
  endif()
  if(ARD_FUZZ)
    # The AVX2 kernels ask for AVX2 through '#pragma GCC target', which clang does not honour: here
    # and in their own library (which the seed programs link), clang is told on the command line.
    foreach(source ${F_CODE})
      if(source MATCHES "Avx2\\.cpp$")
        get_filename_component(folder ${source} DIRECTORY)
        set_source_files_properties(${source} DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR} ${folder}
                                    PROPERTIES COMPILE_OPTIONS -mavx2)
      endif()
    endforeach()
    add_executable(${name} ${F_SOURCES} ${F_CODE})
    target_compile_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
    target_link_libraries(${name} PRIVATE ${CMAKE_DL_LIBS})
  else()
    add_executable(${name}Replay ${F_SOURCES} ${CMAKE_SOURCE_DIR}/fuzz/replay.cpp)
    target_link_libraries(${name}Replay PRIVATE ${F_LIBS})
    add_test(NAME ${name}Replay COMMAND ${name}Replay ${CMAKE_SOURCE_DIR}/fuzz/corpus/${name})
  endif()
endfunction()
