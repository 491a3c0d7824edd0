# zelmora_add_fuzzer(<name> <source>): a libFuzzer target, registered in CTest
# for a short bounded run with the corpus folder fuzz/corpus/<name> when present.
set(ZELMORA_FUZZ_SECONDS 10 CACHE STRING "Seconds each fuzz target runs under CTest")

function(zelmora_add_fuzzer name source)
  add_executable(${name} ${source})
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined -fno-omit-frame-pointer)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_libraries(${name} PRIVATE ${ARGN} zelmora_warnings)
  set(corpus "${CMAKE_CURRENT_SOURCE_DIR}/corpus/${name}")
  set(work "${CMAKE_CURRENT_BINARY_DIR}/corpus-${name}")
  file(MAKE_DIRECTORY "${work}")
  set(seeds "")
  if(EXISTS "${corpus}")
    set(seeds "${corpus}")
  endif()
  add_test(NAME fuzz.${name}
           COMMAND ${name} -max_total_time=${ZELMORA_FUZZ_SECONDS} -timeout=10 -rss_limit_mb=2048
                   -print_final_stats=1 "${work}" ${seeds})
  set_tests_properties(fuzz.${name} PROPERTIES LABELS fuzz TIMEOUT 300)
endfunction()
