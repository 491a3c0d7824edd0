# zelmora_add_fuzzer(<name> <source> <libraries>...): a libFuzzer target, registered
# in CTest for a short bounded run with the corpus folder fuzz/corpus/<name> when
# present. Every library of ours that the target links, directly or through
# another, is built with coverage feedback and the same sanitizers, so that the
# fuzzer sees inside the code it tests.
set(ZELMORA_FUZZ_SECONDS 10 CACHE STRING "Seconds each fuzz target runs under CTest")

add_library(zelmora_fuzz_instrumentation INTERFACE)
target_compile_options(zelmora_fuzz_instrumentation INTERFACE
  -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
target_link_options(zelmora_fuzz_instrumentation INTERFACE -fsanitize=address,undefined)

# Instruments each built library among the targets and, in turn, the ones they link.
function(zelmora_instrument_for_fuzzing)
  foreach(target ${ARGN})
    if(NOT TARGET ${target})
      continue()
    endif()
    get_target_property(imported ${target} IMPORTED)
    get_target_property(type ${target} TYPE)
    get_target_property(done ${target} ZELMORA_FUZZ_INSTRUMENTED)
    if(imported OR done OR NOT type MATCHES "^(STATIC|SHARED|MODULE|OBJECT)_LIBRARY$")
      continue()
    endif()
    set_target_properties(${target} PROPERTIES ZELMORA_FUZZ_INSTRUMENTED ON)
    target_link_libraries(${target} PRIVATE zelmora_fuzz_instrumentation)
    get_target_property(linked ${target} LINK_LIBRARIES)
    if(linked)
      zelmora_instrument_for_fuzzing(${linked})
    endif()
  endforeach()
endfunction()

function(zelmora_add_fuzzer name source)
  add_executable(${name} ${source})
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined
                         -fno-omit-frame-pointer)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_libraries(${name} PRIVATE ${ARGN} zelmora_warnings)
  zelmora_instrument_for_fuzzing(${ARGN})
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
